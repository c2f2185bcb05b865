#pragma once

// Screen orientation setting; Auto follows the device.
enum class MyOrientation { Portrait = 0, Landscape = 1, Auto = 2 };
