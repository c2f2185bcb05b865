// The options screen: automatic hint, sound, the card faces' four colours and
// large index, the orientation choice, the
// language and the mode. A switch takes effect at once and tells the game;
// the language and the mode open their own dialogs.
#pragma once

#include <memory>
#include <vector>

#include "player/SettingManager.h"
#include "ui/views/ToggleGroupExtension.h"
#include "ui/views/UIDialog.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace ui {

class UIOption : public UIDialog {
public:
    static constexpr const char* ClassName = "UIOption";
    UIOption() : UIDialog(ClassName) {}

    UIToggle* hintToggle = nullptr;
    UIToggle* soundToggle = nullptr;
    UIToggle* spokenToggle = nullptr;  // spoken play (accessibility)
    UIToggle* fourColourToggle = nullptr;  // clubs green, diamonds blue
    UIToggle* largeIndexToggle = nullptr;
    UIToggle* winnableToggle = nullptr;  // the top bar's "can it still be won" mark
    engine::Button* languageButton = nullptr;
    engine::Button* modeButton = nullptr;
    ToggleGroupExtension* orientationToggle = nullptr;
    engine::Text* modeText = nullptr;
    engine::Text* languageText = nullptr;
    class UIGiftIcon* giftIcon = nullptr;  // the services' gift icon, at the left of the title bar

    UIMode GetUIMode() const override { return UIMode::HideOther; }
    void Init() override;
    void Layout() override;
    void Refresh() override;

    void AddListener();
    void OnHintChanged(bool value);
    void OnSoundChanged(bool value);
    // A card face switch: stored, and the table redraws its cards at once.
    void OnCardFaceChanged(void (SettingManager::*set)(bool), bool value);
    void OnWinnableChanged(bool value);
    void OnOrientationChanged(int index);
    void OnLanguageClick();
    void OnModeClick();

    static std::unique_ptr<engine::Node> Build();

private:
    void ShowModeName(int mode);
    void ShowLanguageName();
    struct Row {
        engine::Node* row;
        engine::Node* label;
        engine::Node* widget;
    };
    std::vector<Row> rows_;
    bool refreshing_ = false;
};

// An on/off switch: a track with a knob and the state's word.
UIToggle* AddSwitch(engine::Node* parent, const std::string& name, engine::Vec3 pos);
// One choice of a group: a button that is lit while it is on.
UIToggle* AddChoice(engine::Node* parent, const std::string& name, const std::string& captionKey, engine::Vec2 size,
                    engine::Vec3 pos);

}  // namespace ui
