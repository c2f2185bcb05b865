/*
 * Keeps node factories, texts and sprite entries in a single Registry obtained from World, which
 * the static methods share through R(). Registering under a known name replaces the entry.
 * LoadText tries the registered texts and then files below the asset root, which is searched for
 * the first time it is needed and then remembered.
 */
#include "engine/resources/Resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {
struct Registry {
    static constexpr World::Place kWorldPlace{"the resources", World::Floor::Engine, World::Kind::Outside};
    std::map<std::string, Resources::Factory> templates;
    std::map<std::string, std::string> texts;
    // Keyed by sheet, then by sprite name.
    std::map<std::string, std::map<std::string, SpriteInfo>> sprites;
    std::string assetRoot;  // empty: found next to the executable on first use
};

// The packaged files sit in "assets" next to the executable (test programs
// live one folder further down the build tree), or, installed, in
// PREFIX/share/spider/assets beside PREFIX/bin.
std::string FindAssetRoot() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (auto dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
            if (std::filesystem::is_directory(dir / "assets", ec)) return (dir / "assets").string();
            if (std::filesystem::is_directory(dir / "share" / "spider" / "assets", ec))
                return (dir / "share" / "spider" / "assets").string();
            // The executable's folder and the two above it are tried, no more: /usr/bin/prog looks
            // in /usr/bin, then /usr, where share/spider/assets matches. The root test is needed
            // because the parent of "/" is "/" again, which would loop forever.
            if (dir == dir.root_path() || dir == exe.parent_path().parent_path().parent_path()) break;
        }
    }
    // Relative to the working directory, for when the executable's path cannot be read or no
    // folder matched.
    return "assets";
}
Registry& R() { return World::Get<Registry>(); }
}  // namespace

void Resources::RegisterTemplate(const std::string& path, Factory factory) { R().templates[path] = std::move(factory); }
bool Resources::HasTemplate(const std::string& path) { return R().templates.count(path) != 0; }

std::unique_ptr<Node> Resources::Instantiate(const std::string& path) {
    auto it = R().templates.find(path);
    if (it == R().templates.end()) {
        Log::Error("Resources: no template ", path);
        return nullptr;
    }
    return it->second();
}

void Resources::RegisterText(const std::string& name, std::string text) { R().texts[name] = std::move(text); }

std::optional<std::string> Resources::LoadText(const std::string& name) {
    auto it = R().texts.find(name);
    if (it != R().texts.end()) return it->second;
    // Names are relative resource paths; anything that climbs out of the asset folder is refused.
    if (name.empty() || name[0] == '/' || name.find("..") != std::string::npos) return std::nullopt;
    // The name is tried as given first, so "rules" finds a file rules before rules.json, and that
    // before rules.txt.
    for (const char* ext : {"", ".json", ".txt"}) {
        // A folder opens like a file here and would read as empty text.
        std::string path = AssetRoot() + "/" + name + ext;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        // Binary mode keeps the bytes as stored, with no line-end conversion.
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    return std::nullopt;
}

void Resources::SetAssetRoot(std::string folder) { R().assetRoot = std::move(folder); }
const std::string& Resources::AssetRoot() {
    if (R().assetRoot.empty()) R().assetRoot = FindAssetRoot();
    return R().assetRoot;
}

void Resources::RegisterSprite(const std::string& sheet, const std::string& name, SpriteInfo info) {
    R().sprites[sheet][name] = std::move(info);
}

const SpriteInfo* Resources::FindSprite(const std::string& sheet, const std::string& name) {
    auto s = R().sprites.find(sheet);
    // Looked up with find, since operator[] would add an empty sheet for each unknown name.
    if (s == R().sprites.end()) return nullptr;
    auto it = s->second.find(name);
    // The pointer leads into the map: adding other sprites leaves it valid, but registering the
    // same name again changes what it points to.
    return it == s->second.end() ? nullptr : &it->second;
}

size_t Resources::SpriteCount(const std::string& sheet) {
    auto s = R().sprites.find(sheet);
    return s == R().sprites.end() ? 0 : s->second.size();
}

void Resources::Clear() { World::Drop<Registry>(); }

}  // namespace engine
