#include "engine/platform/Module.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace engine {

namespace {

std::vector<std::filesystem::path> Candidates(const std::string& fileName) {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    std::vector<std::filesystem::path> out;
    std::filesystem::path dir = exe.parent_path();
    for (int up = 0; up < 3 && !dir.empty(); ++up) {
        out.push_back(dir / fileName);
        out.push_back(dir / SPIDER_INSTALL_LIBDIR / "spider" / fileName);
        if (dir == dir.root_path()) break;
        dir = dir.parent_path();
    }
    return out;
}

// Code is loaded only from a file, and a folder, that nobody but their owner
// (this user or root) can change: a module planted in a shared folder such
// as /tmp above a program is not run.
bool Trusted(const std::filesystem::path& file, std::string& why) {
    for (const std::filesystem::path& p : {file, file.parent_path()}) {
        struct stat st {};
        if (::stat(p.c_str(), &st) != 0) {
            why = "cannot read " + p.string();
            return false;
        }
        if (st.st_uid != 0 && st.st_uid != ::geteuid()) {
            why = p.string() + " belongs to another user";
            return false;
        }
        if (st.st_mode & S_IWOTH) {
            why = p.string() + " is writable by anyone";
            return false;
        }
    }
    return true;
}

}  // namespace

void* LoadModuleEntry(const std::string& fileName, const char* entryName, std::string* error) {
    for (const auto& path : Candidates(fileName)) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        std::string why;
        if (!Trusted(path, why)) {
            if (error) *error = "not loading " + path.string() + ": " + why;
            return nullptr;
        }
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* e = dlerror();
            if (error) *error = "cannot load " + path.string() + ": " + (e ? e : "unknown error");
            return nullptr;
        }
        // Never unloaded: what it made may still be in use, and unloading a C++ library is unsafe.
        void* entry = dlsym(handle, entryName);
        if (!entry && error) *error = path.string() + " has no " + entryName;
        return entry;
    }
    if (error) *error = "no " + fileName + " beside the program or in its install prefix";
    return nullptr;
}

}  // namespace engine
