// The screen after a won game: score, moves, time, the difficulty's record
// and today's best, the victory sound, and the way on: a new game after a
// normal deal, back to the calendar after a daily one. A daily win records
// the day's score here and decides the reward the calendar plays.
#pragma once

#include <memory>

#include "engine/scene/Text.h"
#include "engine/scene/AnimationPlayer.h"
#include "flow/GameManager.h"
#include "ui/views/UDDaily.h"
#include "ui/views/UIView.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace ui {

class UIGameComplete : public UIView {
public:
    static constexpr const char* ClassName = "UIGameComplete";
    static constexpr const char* CLIP_START = "AM_GameComplete_Start";
    static constexpr const char* CLIP_BOX = "AM_GameComplete_Box";
    static constexpr const char* CLIP_BUTTONS = "AM_GameComplete_Buttons";
    UIGameComplete();

    engine::Text* scoreText = nullptr;
    engine::Text* moveText = nullptr;
    engine::Text* timeText = nullptr;
    engine::Text* recordScoreText = nullptr;
    engine::Text* todayText = nullptr;
    engine::Button* newGameButton = nullptr;
    engine::Button* dailyCompleteButton = nullptr;
    engine::Button* nextLevelButton = nullptr;
    engine::Node* uiPanel = nullptr;
    engine::Node* box = nullptr;      // the figures
    engine::Node* buttons = nullptr;  // the row of buttons
    engine::AnimationPlayer startAnim{this};
    engine::AnimationPlayer boxAnim{this};
    engine::AnimationPlayer buttonsAnim{this};
    UDDaily currentUDDaily;
    class UIGiftIcon* giftIcon = nullptr;  // the services' gift icon

    void Init() override;
    void Active() override;
    void Layout() override;
    void Refresh() override;
    void Hide() override;

    void OnNewGameButtonClick();
    void OnDailyCompleteButtonClick();
    void OnNextLevtlButtonClick();
    void StartNewGame(bool next);
    void UpdateDaily();
    static std::string NextButtonText(GameSelected gameSelected);
    void OnShowAnimComplete();

    // After a win the table is bare: unless a game is under way, open the
    // start box so that a new game or the calendar is one tap away.
    static void OfferWayOn();

    const UDGameScore& Record() const { return record_; }

    static std::unique_ptr<engine::Node> Build();

private:
    void Rewind();
    void ResetGame();
    UDGameScore record_;
    bool leavingByButton_ = false;
};

}  // namespace ui
