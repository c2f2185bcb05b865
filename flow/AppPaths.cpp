/*
 * Finds the program's own folder and the folder of its packaged files, where a folder set by the
 * host goes before the one Resources names.
 */
#include "flow/AppPaths.h"

#include "engine/core/World.h"
#include "engine/resources/Resources.h"

#include <filesystem>
#include <system_error>

namespace {
// The host's choice of the packaged files' folder.
struct AssetsFolder {
    static constexpr engine::World::Place kWorldPlace{"the assets folder", engine::World::Floor::Flow,
                                                      engine::World::Kind::Outside};
    std::string dir;
};
std::string& Override() { return engine::World::Get<AssetsFolder>().dir; }
}  // namespace

std::string AppPaths::ExecutableDir() {
    std::error_code ec;
    // With an error_code this reports failure instead of throwing; the working directory then
    // stands in.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return ".";
    return exe.parent_path().string();
}

std::string AppPaths::AssetsDir() {
    if (!Override().empty()) return Override();
    return engine::Resources::AssetRoot();
}

// Setting an empty path brings the default folder back.
void AppPaths::SetAssetsDir(std::string dir) { Override() = std::move(dir); }
