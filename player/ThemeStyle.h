// The card face style of the current theme, as the table reads it when it
// creates cards. The theme data installs the provider; until then style 1.
#pragma once

#include <functional>

class ThemeStyle {
public:
    static int CurrentCardStyle();
    static void SetProvider(std::function<int()> provider);
};
