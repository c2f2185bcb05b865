#include "flow/AppPaths.h"

#include "engine/resources/Resources.h"

#include <filesystem>
#include <system_error>

namespace {
std::string& Override() {
    static std::string dir;
    return dir;
}
}  // namespace

std::string AppPaths::ExecutableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return ".";
    return exe.parent_path().string();
}

std::string AppPaths::AssetsDir() {
    if (!Override().empty()) return Override();
    return engine::Resources::AssetRoot();
}

void AppPaths::SetAssetsDir(std::string dir) { Override() = std::move(dir); }
