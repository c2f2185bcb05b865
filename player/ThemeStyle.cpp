/*
 * Keeps one replaceable function in the world and calls it on each request, so a changed theme
 * shows in the next answer without being announced here. An empty function, as before SetProvider,
 * gives style 1.
 */
#include "player/ThemeStyle.h"

#include "engine/core/World.h"

namespace {
// Installed by the player's profile, which lives above the table's cards.
struct StyleProvider {
    static constexpr engine::World::Place kWorldPlace{"the card style provider", engine::World::Floor::Player,
                                                      engine::World::Kind::Game};
    std::function<int()> provider;
};
std::function<int()>& Provider() { return engine::World::Get<StyleProvider>().provider; }
}  // namespace

int ThemeStyle::CurrentCardStyle() { return Provider() ? Provider()() : 1; }
void ThemeStyle::SetProvider(std::function<int()> provider) { Provider() = std::move(provider); }
