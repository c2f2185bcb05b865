// The mode the player picked, stored as its number.
#pragma once

enum class GameSelected { Undefined = 0, Simple = 1, Medium = 2, Expert = 3, Master = 4, Nomal = 5 };

const char* ToString(GameSelected selected);
