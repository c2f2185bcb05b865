// Base of every screen, bar and dialog: a scene node built from a named
// template, opened with the data its opener hands over. Each view keeps a map
// from its field names (startButton, hitButton, ...) to its widgets, so automation can press
// "UIMenu.hitButton" by name.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "player/EventManager.h"

namespace engine {
class Button;
}

namespace ui {

enum class UIType { Normal = 0, Fixed = 1, PopUp = 2 };
enum class UIMode { None = 0, HideOther = 1 };

// Named widgets of one view or of one body of a view.
class UIFields {
public:
    void Bind(const std::string& field, engine::Node* node) { fields_[field] = node; }
    engine::Node* Field(const std::string& field) const {
        auto it = fields_.find(field);
        return it == fields_.end() ? nullptr : it->second;
    }
    engine::Button* ButtonField(const std::string& field) const;
    const std::map<std::string, engine::Node*>& Fields() const { return fields_; }

private:
    std::map<std::string, engine::Node*> fields_;
};

class UIView : public engine::Node, public UIFields {
public:
    explicit UIView(std::string name) : engine::Node(std::move(name)) {}
    ~UIView() override;

    std::any data;
    bool isActived = false;
    bool isLandscape = false;

    virtual UIType GetUIType() const { return UIType::Normal; }
    virtual UIMode GetUIMode() const { return UIMode::None; }
    virtual void Init() {}
    virtual void Refresh() {}
    virtual void Layout() {}
    virtual void OnFocus(bool) {}
    virtual void Active();
    virtual void Hide();

    // The widget of a named field, in the body of the current orientation first.
    virtual engine::Node* FindField(const std::string& field) const { return Field(field); }

    void AnchorUI();
    bool CheckIfNeedBack() const { return GetUIType() != UIType::Fixed; }
    bool IsActive() const { return isActived; }
    const std::any& GetData() const { return data; }
    void SetData(std::any value) { data = std::move(value); }
    bool IsLandscape() const { return isLandscape; }
    void SetLandscape(bool value) { isLandscape = value; }
    void SetupMask();

protected:
    // Listeners go with the view.
    void Listen(const std::string& msgType, EventManager::Handler handler);

private:
    std::vector<std::pair<std::string, EventManager::ListenerId>> listeners_;
};

// "True" / "False" as the logs print flags.
inline const char* FlagText(bool value) { return value ? "True" : "False"; }

}  // namespace ui
