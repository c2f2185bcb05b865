#include "engine/core/World.h"

#include <algorithm>

namespace engine {

namespace {
// Function-local, so that pieces may join from static initialisers of any file.
std::vector<const World::Part*>& Parts() {
    static std::vector<const World::Part*> parts;
    return parts;
}

std::vector<const World::Part*> InTearDownOrder() {
    std::vector<const World::Part*> order = Parts();
    // Highest floor first, then the highest step; ties by name, so that the
    // order never depends on the order the files were linked in.
    std::sort(order.begin(), order.end(), [](const World::Part* a, const World::Part* b) {
        if (a->floor != b->floor) return static_cast<int>(a->floor) > static_cast<int>(b->floor);
        if (a->step != b->step) return a->step > b->step;
        return a->name < b->name;
    });
    return order;
}
}  // namespace

World::Part::Part(std::string partName, Floor partFloor, Kind partKind, std::function<void()> partReset, int partStep)
    : name(std::move(partName)), floor(partFloor), kind(partKind), reset(std::move(partReset)), step(partStep) {
    World::Join(*this);
}

World::Part::~Part() { World::Leave(*this); }

void World::Join(const Part& part) { Parts().push_back(&part); }
void World::Leave(const Part& part) { std::erase(Parts(), &part); }

void World::TearDown(bool outsideToo) {
    for (const Part* p : InTearDownOrder())
        if (outsideToo || p->kind == Kind::Game) p->reset();
}

void World::Reset() { TearDown(true); }
void World::Restart() { TearDown(false); }

std::vector<std::string> World::PartNames() {
    std::vector<std::string> names;
    for (const Part* p : InTearDownOrder()) names.push_back(p->name);
    return names;
}

}  // namespace engine
