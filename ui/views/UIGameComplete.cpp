/*
 * Shows the result of a won game and leads the player on to a new game or to the daily calendar.
 * Active rewinds the opening animation, Layout places the parts, and Refresh copies the result
 * from data into record_, fills in the figures, picks the button and starts the animation. For a
 * daily game Refresh also stores the win and prepares currentUDDaily, which the daily button later
 * hands to the calendar. The button handlers set leavingByButton_ before Hide, which reads it to
 * decide whether to offer the start box.
 */
#include "ui/views/UIGameComplete.h"

#include "ui/views/UIGiftIcon.h"

#include "engine/scene/Button.h"
#include "flow/GameLogic.h"
#include "player/EventManager.h"
#include "player/MsgType.h"
#include "player/PlayerClock.h"
#include "player/PlayerManager.h"
#include "player/SettingManager.h"
#include "rules/GameScore.h"
#include "rules/ShareData.h"
#include "present/core/UIManager.h"
#include "present/i18n/I18NManager.h"
#include "present/sound/SoundManager.h"
#include "ui/views/UITheme.h"
#include "ui/views/ViewKit.h"

namespace ui {
namespace {
constexpr float kPanelW = 600, kPanelH = 700;
constexpr float kPanelLandscapeH = 600;

// Ties a row's node name and caption to the text field that Refresh writes, so Build can make the
// rows in one loop.
struct Row {
    const char* field;
    const char* caption;
    engine::Text* UIGameComplete::*slot;
};
// The order here is the order on screen, as Layout places the box's children from the top down in
// turn.
const Row kRows[] = {
    {"scoreText", "menu.score", &UIGameComplete::scoreText},
    {"moveText", "menu.moves", &UIGameComplete::moveText},
    {"timeText", "menu.time", &UIGameComplete::timeText},
    {"recordScoreText", "statistics.bestScore", &UIGameComplete::recordScoreText},
    {"todayText", "complete.today", &UIGameComplete::todayText},
};
}  // namespace

UIGameComplete::UIGameComplete() : UIView(ClassName) {}

std::unique_ptr<engine::Node> UIGameComplete::Build() {
    using namespace kit;
    auto view = std::make_unique<UIGameComplete>();
    AddImage(view.get(), "Mask", "", {1280, 1280}, {0, 0, 0}, Rgba(0x000000, 0.55f));
    AddButton(view->FindByName("Mask"), "Blocker", "", {1280, 1280}, {0, 0, 0}, Rgba(0x000000, 0));
    engine::Node* panel = AddImage(view.get(), "Panel", "ui_panel", {kPanelW, kPanelH}, {0, 130, 0});
    view->uiPanel = panel;
    AddImage(panel, "Star", "icon_star", {96, 96}, {0, kPanelH / 2 - 70, 0}, Rgba(0xf2b632));
    AddCaption(panel, "Title", "complete.title", 40, {540, 60}, {0, kPanelH / 2 - 150, 0}, Rgba(0x1f6b3a));
    view->box = Place(panel->CreateChild<engine::Node>("Box"), {520, 300}, {0, 0, 0});
    view->giftIcon = UIGiftIcon::AddTo(panel, {kPanelW / 2 - 70, kPanelH / 2 - 70, 0});
    view->Bind("giftIcon", view->giftIcon->uiGiftBtn);
    for (const Row& r : kRows) {
        // The line takes the suffix "Row" to keep its name apart from the value text inside it.
        engine::Node* line = view->box->CreateChild<engine::Node>(std::string(r.field) + "Row");
        line->size = {520, 56};
        AddImage(line, "Background", "ui_rect_round", {520, 52}, {0, 0, 0}, Rgba(0xe8efe9));
        AddCaption(line, "Caption", r.caption, 26, {300, 48}, {-95, 0, 0}, Rgba(0x30403a))->align = engine::TextAlign::Left;
        engine::Text* value = AddText(line, r.field, "0", 28, {180, 48}, {160, 0, 0}, Rgba(0x203040));
        value->align = engine::TextAlign::Right;
        value->bold = true;
        view.get()->*(r.slot) = value;
        view->Bind(r.field, value);
    }
    view->buttons = Place(panel->CreateChild<engine::Node>("Buttons"), {520, 90}, {0, -kPanelH / 2 + 75, 0});
    struct Btn {
        const char* field;
        const char* caption;
        engine::Button* UIGameComplete::*slot;
    };
    // The three buttons are built at the same spot, so they must not be shown together; Refresh
    // chooses between them.
    const Btn btns[] = {{"newGameButton", "start.newGame", &UIGameComplete::newGameButton},
                        {"dailyCompleteButton", "complete.daily", &UIGameComplete::dailyCompleteButton},
                        {"nextLevelButton", "menu.medium", &UIGameComplete::nextLevelButton}};
    for (const Btn& b : btns) {
        engine::Button* button = AddButton(view->buttons, b.field, "ui_button", {360, 88}, {0, 0, 0}, Rgba(0x2e7d32));
        AddCaption(button, "Caption", b.caption, 28, {330, 60}, {0, 0, 0});
        view.get()->*(b.slot) = button;
        view->Bind(b.field, button);
    }
    // Show: the panel grows in, then the figures and the buttons fade up.
    UIGameComplete* v = view.get();
    for (engine::Node* grows : {v->uiPanel, v->box, v->buttons})
        if (grows) grows->scaleIsAnimated = true;
    // The clips run as a chain: the panel for 0.35 s, the box for 0.25 s, the buttons for 0.2 s,
    // about 0.8 s in all. OnShowAnimComplete is called when the first ends, while the box and
    // buttons still have to grow.
    v->startAnim.AddClip(CLIP_START, {0.35,
                                      [v](float t) {
                                          float s = 0.6f + 0.4f * t;
                                          v->uiPanel->localScale = {s, s, 1};
                                      },
                                      [v] {
                                          v->boxAnim.Play(CLIP_BOX);
                                          v->OnShowAnimComplete();
                                      }});
    v->boxAnim.AddClip(CLIP_BOX, {0.25, [v](float t) { v->box->localScale = {0.9f + 0.1f * t, 0.9f + 0.1f * t, 1}; },
                                  [v] { v->buttonsAnim.Play(CLIP_BUTTONS); }});
    // The buttons grow from nothing to full size; with no end callback the chain stops here.
    v->buttonsAnim.AddClip(CLIP_BUTTONS, {0.2, [v](float t) { v->buttons->localScale = {t, t, 1}; }, nullptr});
    return view;
}

void UIGameComplete::Init() {
    SetupMask();
    newGameButton->AddListener([this] { OnNewGameButtonClick(); });
    dailyCompleteButton->AddListener([this] { OnDailyCompleteButtonClick(); });
    nextLevelButton->AddListener([this] { OnNextLevtlButtonClick(); });
}

// Puts the parts at the scales their clips have at t = 0: 0.6, 0.9 and 0. The clips are stopped
// first, or one still running could overwrite these values.
void UIGameComplete::Rewind() {
    startAnim.Stop();
    boxAnim.Stop();
    buttonsAnim.Stop();
    uiPanel->localScale = {0.6f, 0.6f, 1};
    box->localScale = {0.9f, 0.9f, 1};
    buttons->localScale = {0, 0, 1};
}

void UIGameComplete::Active() {
    // Comes before the base shows the view, so the panel does not flash up at the full size of its
    // last showing.
    Rewind();
    leavingByButton_ = false;
    UIView::Active();
}

void UIGameComplete::Layout() {
    // Landscape screens are low: the panel is shorter and its rows closer.
    const float h = isLandscape ? kPanelLandscapeH : kPanelH;
    uiPanel->localPosition = {0, isLandscape ? 0.f : 130.f, 0};
    uiPanel->size = {kPanelW, h};
    const float rowStep = isLandscape ? 54.f : 62.f;
    const float top = isLandscape ? 140.f : 170.f;
    int i = 0;
    // The portrait rows stand at 130, 68, 6, -56 and -118, the landscape ones at 100, 46, -8, -62
    // and -116. A child added to the box would take a place in this column too.
    for (auto& child : box->Children()) child->localPosition = {0, top - rowStep * static_cast<float>(i++) - 40, 0};
    if (engine::Node* star = uiPanel->FindByName("Star")) {
        // Measured from the panel's top edge: the star's centre is at 280 in portrait and 245 in
        // landscape, the title's at 200 and 180.
        star->localPosition = {0, h / 2 - (isLandscape ? 55.f : 70.f), 0};
        star->size = isLandscape ? engine::Vec2{72, 72} : engine::Vec2{96, 96};
    }
    if (engine::Node* title = uiPanel->FindByName("Title")) title->localPosition = {0, h / 2 - (isLandscape ? 120.f : 150.f), 0};
    if (giftIcon) giftIcon->localPosition = {kPanelW / 2 - 70, h / 2 - 70, 0};
    box->localPosition = {0, isLandscape ? -10.f : -20.f, 0};
    // Measured up from the bottom edge: -275 in portrait, -228 in landscape.
    buttons->localPosition = {0, -h / 2 + (isLandscape ? 72.f : 75.f), 0};
    SetActive(true);
}

void UIGameComplete::Refresh() {
    // The pointer form of any_cast gives null for empty or different data instead of throwing, and
    // record_ then keeps its earlier result.
    if (const auto* r = std::any_cast<UDGameScore>(&data)) record_ = *r;
    scoreText->text = std::to_string(record_.score);
    moveText->text = std::to_string(record_.steps);
    timeText->text = record_.time;
    recordScoreText->text = std::to_string(record_.record);
    todayText->text = std::to_string(record_.today);
    SoundManager::Instance().PlaySound(SoundRes::victory);
    // All are switched off first, as the view is reused and the last game may have been of the
    // other kind.
    newGameButton->SetActive(false);
    dailyCompleteButton->SetActive(false);
    nextLevelButton->SetActive(false);
    if (record_.type == GameType::Daily) {
        dailyCompleteButton->SetActive(true);
        UpdateDaily();
    } else {
        newGameButton->SetActive(true);
    }
    startAnim.Play(CLIP_START);
    if (giftIcon) giftIcon->ShowAdIcon();
}

// Works out which reward the calendar should play, then stores the day as won. A day already
// solved gets neither flag and keeps its stored score, so replaying it brings no second reward.
void UIGameComplete::UpdateDaily() {
    const engine::DateTime d = record_.date;
    DataDaily& daily = PlayerManager::Instance().GetDaily();
    const bool solved = daily.Solved(d.year, d.month, d.day);
    UDDaily ud;
    ud.date = d.DateOnly();
    if (!solved) {
        // The count is taken before this win is stored, and MedalIndexFor is given that earlier
        // count. Storing the score first would shift it by one and make the day look solved.
        const int before = daily.GetCompleteCount(d.year, d.month);
        const int medal = DataDaily::MedalIndexFor(before, PlayerClock::DaysInMonth(d.year, d.month));
        // An index of 0 or more names the medal to show; a negative one means the win brings just
        // its crown. The two flags are not set together.
        if (medal >= 0) {
            ud.showMedalIndex = medal;
            ud.showMedalAnim = true;
        } else {
            ud.showCrownAnim = true;
        }
        daily.SetTodayScore(d.year, d.month, d.day, record_.score);
    }
    // Kept until the daily button is tapped, when it travels to the calendar as its opening data.
    currentUDDaily = ud;
}

// Returns the table to its not-started state and clears the running score. Either object may be
// absent and is then skipped.
void UIGameComplete::ResetGame() {
    if (GameLogic* logic = GameLogic::Current()) logic->SetGameState(GameState::UnStart);
    if (ShareData::gameScore) ShareData::gameScore->Reset();
}

void UIGameComplete::OnNewGameButtonClick() {
    ResetGame();
    StartNewGame(false);
    // Has to be set before Hide, which would otherwise take this for a back-key close and offer
    // the start box.
    leavingByButton_ = true;
    Hide();
}

// The next difficulty is used if it was asked for, the result allows it and it is defined; it is
// then saved as the selection and sent along. In any other case the message goes out without data
// and the saved selection is left as it is.
void UIGameComplete::StartNewGame(bool next) {
    if (next && record_.showNextButton && record_.nextGameSelected != GameSelected::Undefined) {
        SettingManager::Instance().SetGameSelected(static_cast<int>(record_.nextGameSelected));
        EventManager::Instance().PostMessageData(MsgType::UI_Menu_NewGame, record_.nextGameSelected);
    } else {
        EventManager::Instance().PostMessage(MsgType::UI_Menu_NewGame);
    }
}

void UIGameComplete::OnNextLevtlButtonClick() {
    StartNewGame(true);
    leavingByButton_ = true;
    Hide();
}

void UIGameComplete::OnDailyCompleteButtonClick() {
    ResetGame();
    ::UIManager::Instance().Show("UIDaily", currentUDDaily);
    // Set before Hide, so the start box is not offered on top of the calendar just opened.
    leavingByButton_ = true;
    Hide();
}

// Gives the localized name for the three levels listed here; any other value gives an empty
// string.
std::string UIGameComplete::NextButtonText(GameSelected gameSelected) {
    switch (gameSelected) {
        case GameSelected::Master: return I18NManager::Instance().Localize("menu.master");
        case GameSelected::Expert: return I18NManager::Instance().Localize("menu.expert");
        case GameSelected::Medium: return I18NManager::Instance().Localize("menu.medium");
        default: return {};
    }
}

// Runs when the panel has finished growing, so the unlocking follows the panel's entrance rather
// than competing with it.
void UIGameComplete::OnShowAnimComplete() { UITheme::UnlockThemeAfterWin(); }

void UIGameComplete::Hide() {
    // The three clips are stopped so that none goes on scaling parts of a view that is being
    // hidden.
    startAnim.Stop();
    boxAnim.Stop();
    buttonsAnim.Stop();
    UIView::Hide();
    // Closed without its buttons (the back key): the cleared table offers
    // the start box, so the way on is one tap away.
    if (!leavingByButton_) OfferWayOn();
    // Cleared after use, so a button press in this showing does not count for the next close.
    leavingByButton_ = false;
}

// Does nothing without a game or when the table is not a won one, and does not open the start box
// a second time if it is already up.
void UIGameComplete::OfferWayOn() {
    GameLogic* logic = GameLogic::Current();
    if (!logic || !logic->isWin) return;
    if (!::UIManager::Instance().IsShown("UIStartGameBox")) ::UIManager::Instance().Show("UIStartGameBox");
}

}  // namespace ui
