#include "player/ThemeStyle.h"

namespace {
std::function<int()>& Provider() {
    static std::function<int()> p;
    return p;
}
}  // namespace

int ThemeStyle::CurrentCardStyle() { return Provider() ? Provider()() : 1; }
void ThemeStyle::SetProvider(std::function<int()> provider) { Provider() = std::move(provider); }
