// The start box: new game, replay this deal, statistics and daily challenge.
// It closes with a short animation and only then carries out the action.
#pragma once

#include <functional>
#include <memory>

#include "engine/routine/Routine.h"
#include "engine/scene/AnimationPlayer.h"
#include "flow/GameState.h"
#include "ui/views/UIViewOrientation.h"

namespace engine {
class Button;
}

namespace ui {

// One body of the start box. The view owns two of these with the same members, so code that
// changes a button or a tip has to do it for both.
class UIStartGameBoxItem : public UIViewBody {
public:
    using UIViewBody::UIViewBody;
    // These pointers are null until Build has run. They refer to nodes created inside this body
    // and do not own them.
    engine::Button* newGameButton = nullptr;
    engine::Button* replayButton = nullptr;
    engine::Button* statisticsButton = nullptr;
    engine::Button* dailyButton = nullptr;
    engine::Node* newGameTipGameObj = nullptr;
    engine::Node* dailyTipGameObj = nullptr;

    void Build(bool landscape);
};

class UIStartGameBox : public UIViewOrientation {
public:
    static constexpr const char* ClassName = "UIStartGameBox";
    static constexpr const char* CLIP_OPEN = "AM_UI_TipBox_OP";
    static constexpr const char* CLIP_CLOSE = "AM_UI_TipBox_Close";
    // The time from the start of closing to the action. It outlasts the closing clip, which takes
    // 0.2 seconds, so shortening it below that would cut the animation.
    static constexpr double CLOSE_SECONDS = 0.5;
    UIStartGameBox();

    engine::Button* maskTrans = nullptr;
    UIStartGameBoxItem* itemP = nullptr;
    UIStartGameBoxItem* itemL = nullptr;
    engine::AnimationPlayer uiAnimation{this};

    UIType GetUIType() const override { return UIType::Fixed; }
    void Init() override;
    void Active() override;
    void Hide() override;
    void Refresh() override;

    // Closes the box and runs the callback at the end, provided the box is active and not closing
    // already.
    void DoHide(std::function<void()> callback) { CloseAnim(std::move(callback)); }
    void CloseAnim(std::function<void()> callback);
    bool IsClosing() const { return closing_ != 0; }

    void OnNewGameClick();
    void OnReplayGameClick();
    void OnStatisticsClick();
    void OnDailyClick();
    void OnBackgroundClick() { CloseAnim(nullptr); }
    void UpdateNewGameTip(GameState state);
    void UpdateDailyTip();
    void HandleGameStateChanged(const Message& message);

    static std::unique_ptr<engine::Node> Build();

private:
    engine::Routine DoClose(std::function<void()> callback);
    void AddClips();
    void AskIfInProgress(const std::string& questionKey, std::function<void()> action);
    // Id of the running close routine, zero when there is none. CloseAnim sets it; DoClose clears
    // it at its end, and Active clears it after stopping the routine.
    std::uint64_t closing_ = 0;
};

}  // namespace ui
