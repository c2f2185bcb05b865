// The menu bar: start, hint, undo, themes, options and daily, the name of the
// mode being played, a start button that beats a few times while no game has
// started, and a slide in and out when the player taps the table background.
#pragma once

#include <memory>

#include "flow/GameState.h"
#include "ui/views/UIViewOrientation.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace ui {

// One body of the menu (portrait or landscape).
class UIMenuItem : public UIViewBody {
public:
    explicit UIMenuItem(std::string name);
    ~UIMenuItem() override;

    engine::Button* startButton = nullptr;
    engine::Button* hitButton = nullptr;
    engine::Button* undoButton = nullptr;
    engine::Button* themeButton = nullptr;
    engine::Button* optionButton = nullptr;
    engine::Button* dailyButton = nullptr;
    engine::Node* menuBox = nullptr;
    engine::Node* menuGameSelected = nullptr;
    engine::Text* gameSelectedText = nullptr;
    engine::Node* arrowImage = nullptr;
    engine::Node* startTip = nullptr;
    bool isMenuAnim = false;

    // The start button's pulse, a few beats long.
    void RewindStartAnim();
    void PlayStartAnim() { startAnimPlaying_ = true; }
    void PauseStartAnim() { startAnimPlaying_ = false; }
    bool IsStartAnimPlaying() const { return startAnimPlaying_; }

    void ShowStartAnim(GameState state);
    void SetMenuState(bool value);

    // Builds the widgets; `upright` turns them back when the body is rotated.
    void Build(float uprightDegrees);
    // Turns the whole body by `degrees`, its widgets staying upright; a turn
    // to the other side mirrors the row, so that the start button and the
    // mode's name always end up at the bottom.
    void TurnBody(float degrees);

private:
    void UpdateStartAnim(double dt);
    bool startAnimPlaying_ = false;
    float side_ = 1;  // -1: the row runs the other way
    double startAnimTime_ = 0;
};

class UIMenu : public UIViewOrientation {
public:
    static constexpr const char* ClassName = "UIMenu";
    UIMenu();

    bool showMenu = true;
    UIMenuItem* itemP = nullptr;
    UIMenuItem* itemL = nullptr;
    engine::Button* devButton = nullptr;

    UIType GetUIType() const override { return UIType::Fixed; }
    void Init() override;
    void Active() override;
    void Layout() override;
    void Refresh() override { UpdateGameSelected(); }

    void OnStartClick();
    void OnHitClick();
    void OnUndoClick();
    void OnThemeClick();
    void OnOptionClick();
    void OnDailyClick();
    void OnDevClick();
    void SetMenuState(bool value);
    void OnTouchBackground() { SetMenuState(!showMenu); }
    void UpdateGameSelected();
    void AddGameBgEvent();

    static std::unique_ptr<engine::Node> Build();

private:
    void AddListener();
};

}  // namespace ui
