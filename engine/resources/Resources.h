// Resource registry: node templates by path ("Prefabs/Card"), built by code;
// text resources by name; sprites by sheet and name. Layers register what
// they provide at start-up; later registrations replace earlier ones, so a
// presentation layer can swap a plain template for a drawn one.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/Node.h"

namespace engine {

struct SpriteInfo {
    int width = 0;
    int height = 0;
    std::string file;  // where a backend finds its pixels; empty for generated art
};

class Resources {
public:
    using Factory = std::function<std::unique_ptr<Node>()>;

    static void RegisterTemplate(const std::string& path, Factory factory);
    static bool HasTemplate(const std::string& path);
    // A new node from the template, or none (logged) for an unknown path.
    static std::unique_ptr<Node> Instantiate(const std::string& path);
    template <typename T>
    static std::unique_ptr<T> InstantiateAs(const std::string& path) {
        std::unique_ptr<Node> n = Instantiate(path);
        if (auto* t = dynamic_cast<T*>(n.get())) {
            n.release();
            return std::unique_ptr<T>(t);
        }
        return nullptr;
    }

    static void RegisterText(const std::string& name, std::string text);
    // Packaged texts are looked up in memory first, then as files under the asset folder.
    static std::optional<std::string> LoadText(const std::string& name);
    static void SetAssetRoot(std::string folder);
    static const std::string& AssetRoot();

    static void RegisterSprite(const std::string& sheet, const std::string& name, SpriteInfo info);
    static const SpriteInfo* FindSprite(const std::string& sheet, const std::string& name);
    static bool HasSprite(const std::string& sheet, const std::string& name) { return FindSprite(sheet, name) != nullptr; }
    static size_t SpriteCount(const std::string& sheet);

    static void Clear();
};

}  // namespace engine
