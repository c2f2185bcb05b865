/*
 * Loads the drawing module, checks the table it offers, and keeps the outcome, good or bad, for
 * the life of the process.
 */
#include "app/cli/DrawingModule.h"
#include "engine/platform/Module.h"

namespace cli_draw {

namespace {

struct Loaded {
    const Module* module = nullptr;
    std::string error;
};

Loaded Open() {
    Loaded out;
    auto entry = reinterpret_cast<Entry>(engine::LoadModuleEntry(kFileName, kEntryName, &out.error));
    if (!entry) return out;
    const Module* m = entry();
    // The version is compared before the function pointers are read, because a table of another
    // version may be laid out differently.
    if (!m || m->version != Module::kVersion || !m->createOffscreen || !m->loadPng) {
        out.error = std::string(kFileName) + " is not this driver's drawing module";
        return out;
    }
    out.module = m;
    return out;
}

}  // namespace

const Module* Load(std::string* error) {
    // Not game state: the process's loaded libraries, which outlive any world.
    static const Loaded loaded = Open();
    if (!loaded.module && error) *error = loaded.error;
    return loaded.module;
}

}  // namespace cli_draw
