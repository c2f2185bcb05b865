#include "ui/views/UIMenu.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Button.h"
#include "engine/tween/Tweens.h"
#include "flow/GameManager.h"
#include "flow/table/GameController.h"
#include "player/MsgType.h"
#include "player/SettingManager.h"
#include "rules/ShareData.h"
#include "present/core/UIManager.h"
#include "ui/views/ViewKit.h"

namespace ui {
namespace {
constexpr double SLIDE_SECONDS = 0.2;
constexpr double PULSE_PERIOD = 1.2;  // seconds per beat of the start button
// Beats before the start button rests: an endless pulse would redraw the
// window for as long as the player leaves it open.
constexpr double PULSE_BEATS = 4;
constexpr float HALF_LENGTH = 640;    // half the long side of the reference screen
constexpr float BAR_HEIGHT = ShareData::MENU_BAR_HEIGHT;
constexpr const char* QUICK_MODE_LABEL = "QUICKER";

bool AutoPlaying() {
    return GameManager::HasInstance() && GameManager::Instance().IsAutoPlay();
}

GameState CurrentState() {
    GameManager* gm = GameManager::HasInstance() ? &GameManager::Instance() : nullptr;
    return gm && gm->gameController() ? static_cast<GameState>(gm->gameController()->GetGameState()) : GameState::UnStart;
}
}  // namespace

// ---- one body ----

UIMenuItem::UIMenuItem(std::string name) : UIViewBody(std::move(name)) {
    engine::Engine::Current().AddUpdate(this, [this](double dt) { UpdateStartAnim(dt); });
}

UIMenuItem::~UIMenuItem() {
    if (auto* e = engine::Engine::CurrentOrNull()) e->RemoveUpdates(this);
}

void UIMenuItem::Build(float upright) {
    using namespace kit;
    const float barY = -HALF_LENGTH + BAR_HEIGHT / 2;
    menuBox = CreateChild<engine::Node>("menuBox");
    Place(menuBox, {720, BAR_HEIGHT}, {0, barY, 0});
    AddImage(menuBox, "Background", "", {720, BAR_HEIGHT}, {0, 0, 0}, Rgba(0x0b1d16, 0.88f));
    const ButtonEntry entries[] = {
        {"startButton", "icon_play", "menu.start", &startButton},    {"hitButton", "icon_hint", "menu.hint", &hitButton},
        {"undoButton", "icon_undo", "menu.undo", &undoButton},       {"themeButton", "icon_themes", "menu.theme", &themeButton},
        {"optionButton", "icon_settings", "menu.option", &optionButton}, {"dailyButton", "icon_daily", "menu.daily", &dailyButton},
    };
    for (int i = 0; i < 6; ++i) {
        const ButtonEntry& e = entries[i];
        engine::Button* b = AddButton(menuBox, e.field, "ui_rect_round", {104, 104}, {-300.f + 120.f * i, 0, 0},
                                      Rgba(0xffffff, 0.10f));
        b->localRotation = upright;
        AddImage(b, "Icon", e.icon, {54, 54}, {0, 12, 0});
        AddCaption(b, "Caption", e.caption, 18, {104, 24}, {0, -36, 0});
        *e.slot = b;
        Bind(e.field, b);
    }
    startTip = AddImage(startButton, "startTip", "ui_button_round", {22, 22}, {40, 40, 0}, Rgba(0xe53935));
    Bind("startTip", startTip);
    Bind("menuBox", menuBox);

    arrowImage = AddImage(this, "arrowImage", "icon_arrow", {64, 32}, {0, barY + BAR_HEIGHT / 2 + 22, 0});
    arrowImage->localRotation = 180;  // the menu starts out
    Bind("arrowImage", arrowImage);

    menuGameSelected = CreateChild<engine::Node>("menuGameSelected");
    Place(menuGameSelected, {200, 40}, {-250, barY + BAR_HEIGHT / 2 + 26, 0});
    menuGameSelected->localRotation = upright;
    AddImage(menuGameSelected, "Background", "ui_rect_round", {200, 40}, {0, 0, 0}, Rgba(0x000000, 0.45f));
    gameSelectedText = AddText(menuGameSelected, "gameSelectedText", "", 22, {190, 36}, {0, 0, 0});
    Bind("menuGameSelected", menuGameSelected);
    Bind("gameSelectedText", gameSelectedText);
}

void UIMenuItem::TurnBody(float degrees) {
    localRotation = degrees;
    const float side = degrees < 0 ? -1.f : 1.f;
    // Upright beside a side bar, the mode's name needs its width of room, not its height.
    if (menuGameSelected)
        menuGameSelected->localPosition.y = -HALF_LENGTH + BAR_HEIGHT + (degrees != 0 ? menuGameSelected->size.x / 2 + 12 : 26.f);
    for (engine::Node* n : {static_cast<engine::Node*>(startButton), static_cast<engine::Node*>(hitButton),
                            static_cast<engine::Node*>(undoButton), static_cast<engine::Node*>(themeButton),
                            static_cast<engine::Node*>(optionButton), static_cast<engine::Node*>(dailyButton), menuGameSelected}) {
        if (!n) continue;
        n->localRotation = -degrees;
        if (side != side_) n->localPosition.x = -n->localPosition.x;
    }
    side_ = side;
}

void UIMenuItem::RewindStartAnim() {
    startAnimTime_ = 0;
    if (startButton) startButton->localScale = {1, 1, 1};
}

// Driven by the frame hook rather than a tween, so that the beating button
// does not keep the table from counting as quiet; it beats a few times after
// the menu shows with no game started, then rests.
void UIMenuItem::UpdateStartAnim(double dt) {
    if (!startAnimPlaying_ || !startButton) return;
    startAnimTime_ += dt;
    if (startAnimTime_ >= PULSE_BEATS * PULSE_PERIOD) {
        startAnimPlaying_ = false;
        startButton->localScale = {1, 1, 1};
        return;
    }
    float s = 1.0f + 0.08f * static_cast<float>(std::sin(startAnimTime_ * 2 * M_PI / PULSE_PERIOD));
    startButton->localScale = {s, s, 1};
}

void UIMenuItem::ShowStartAnim(GameState state) {
    RewindStartAnim();
    if (state == GameState::UnStart) {
        PlayStartAnim();
        if (startTip) startTip->SetActive(true);
    } else {
        PauseStartAnim();
        if (startTip) startTip->SetActive(false);
    }
}

void UIMenuItem::SetMenuState(bool value) {
    engine::Log::Debug("SetMenuState:", FlagText(value));
    isMenuAnim = true;
    auto remaining = std::make_shared<int>(4);
    auto done = [this, remaining] {
        if (--*remaining == 0) isMenuAnim = false;
    };
    const float dy = value ? 100.f : -100.f;
    const float box = value ? 400.f : -400.f;
    engine::Tweens::Move(arrowImage, {0, dy, 0}, SLIDE_SECONDS).SetRelative().OnComplete(done);
    // The fastest way to the absolute angle: never more than half a turn.
    const float target = value ? 180.f : -360.f;
    const float from = arrowImage->localRotation;
    const float turn = std::remainder(target - from, 360.f);
    engine::Tweens::Rotate(arrowImage, from + turn, SLIDE_SECONDS).OnComplete(done);
    engine::Tweens::Move(menuBox, {0, box, 0}, SLIDE_SECONDS).SetRelative().OnComplete(done);
    engine::Tweens::MoveX(menuGameSelected, side_ * box, SLIDE_SECONDS).SetRelative().OnComplete(done);
}

// ---- the view ----

UIMenu::UIMenu() : UIViewOrientation(ClassName) {}

std::unique_ptr<engine::Node> UIMenu::Build() {
    auto menu = std::make_unique<UIMenu>();
    menu->CreateBodies(menu->itemP, menu->itemL);
    menu->itemP->Build(0);
    // The landscape bar is the portrait bar turned a quarter, its widgets
    // turned back upright; Layout picks the edge.
    menu->itemL->Build(0);
    menu->itemL->TurnBody(-90);
    menu->devButton = kit::AddButton(menu.get(), "devButton", "ui_button_round", {72, 72}, {0, 0, 0}, kit::Rgba(0x7e57c2));
    kit::AddText(menu->devButton, "Caption", "DEV", 20, {72, 30}, {0, 0, 0});
    menu->devButton->SetActive(false);
    menu->Bind("devButton", menu->devButton);
    menu->Bind("itemP", menu->itemP);
    menu->Bind("itemL", menu->itemL);
    return menu;
}

void UIMenu::Init() {
    ConnectBodies<UIMenu>(itemP, itemL,
                          {{&UIMenuItem::startButton, &UIMenu::OnStartClick},
                           {&UIMenuItem::hitButton, &UIMenu::OnHitClick},
                           {&UIMenuItem::undoButton, &UIMenu::OnUndoClick},
                           {&UIMenuItem::themeButton, &UIMenu::OnThemeClick},
                           {&UIMenuItem::optionButton, &UIMenu::OnOptionClick},
                           {&UIMenuItem::dailyButton, &UIMenu::OnDailyClick}});
    if (devButton) devButton->AddListener([this] { OnDevClick(); });
    AddListener();
}

void UIMenu::AddListener() {
    Listen(MsgType::Game_StateChange, [this](const Message& m) {
        if (const GameState* s = m.Get<GameState>()) {
            if (itemP) itemP->ShowStartAnim(*s);
            if (itemL) itemL->ShowStartAnim(*s);
        }
        UpdateGameSelected();
    });
    Listen(MsgType::UI_Menu_State, [this](const Message& m) {
        if (const bool* v = m.Get<bool>()) SetMenuState(*v);
    });
    Listen(MsgType::UI_Setting_Language_Changed, [this](const Message&) { UpdateGameSelected(); });
    Listen(MsgType::UI_Menu_GM, [this](const Message& m) {
        const bool* v = m.Get<bool>();
        if (!v || !devButton) return;
        devButton->SetActive(*v);
        if (*v) ::UIManager::Instance().Show("UIDeveloper");
    });
}

void UIMenu::Active() {
    UIView::Active();
    AddGameBgEvent();
    const GameState state = CurrentState();
    if (itemP) itemP->ShowStartAnim(state);
    if (itemL) itemL->ShowStartAnim(state);
    if (ShareData::hasNotch && itemL && itemL->arrowImage)
        if (auto* arrow = dynamic_cast<engine::Image*>(itemL->arrowImage)) arrow->color.a = 0;
    if (devButton) devButton->SetActive(SettingManager::IsDeveloperMode());
}

void UIMenu::AddGameBgEvent() {
    engine::Node* root = this;
    while (root->Parent()) root = root->Parent();
    // Replacing the list keeps repeated openings from stacking handlers.
    if (auto* bg = dynamic_cast<engine::Button*>(root->FindByTag("GameBgClick")))
        bg->onClick = {[this] { OnTouchBackground(); }};
}

void UIMenu::Layout() {
    UIViewOrientation::Layout();
    const engine::Canvas* canvas = engine::CanvasOf(*this);
    const engine::Vec2 screen = canvas ? canvas->size : engine::Vec2{720, 1280};
    // Keep each bar on its edge whatever the screen's shape; in portrait the
    // bar stands on the table's bottom edge, above a banner when one shows.
    if (itemP) itemP->localPosition = {0, -(screen.y / 2 - HALF_LENGTH) + (isLandscape ? 0.f : ShareData::rectOffset.bottom), 0};
    // The landscape bar stands at the edge away from the stock column (which
    // the left-hand setting moves to the left), where the table leaves it room.
    if (itemL) {
        const bool right = ShareData::IsLeftHand();
        itemL->TurnBody(right ? 90.f : -90.f);
        itemL->localPosition = {right ? screen.x / 2 - HALF_LENGTH : HALF_LENGTH - screen.x / 2, 0, 0};
    }
    // Top left, below the top bar in portrait; in landscape the pile row
    // takes the top edge, so it stands low beside the mode label, above the
    // score bar.
    if (devButton) {
        if (isLandscape) {
            const float bar = static_cast<float>(ShareData::MENU_BAR_HEIGHT);
            const float x = screen.x / 2 - bar - 300;
            devButton->localPosition = {ShareData::IsLeftHand() ? x : -x, -screen.y / 2 + 110, 0};
        } else {
            devButton->localPosition = {-screen.x / 2 + 50, screen.y / 2 - 110, 0};
        }
    }
}

void UIMenu::UpdateGameSelected() {
    const std::string key = GameManager::HasInstance() ? GameManager::Instance().GetGameSelectedName() : std::string();
    for (UIMenuItem* item : {itemP, itemL}) {
        if (!item || !item->menuGameSelected) continue;
        if (key.empty()) {
            item->menuGameSelected->SetActive(false);
            continue;
        }
        item->menuGameSelected->SetActive(true);
        // The quick modes go by one fixed name in every language.
        if (item->gameSelectedText) item->gameSelectedText->text = key == QUICK_MODE_LABEL ? key : kit::Caption(key);
    }
}

void UIMenu::SetMenuState(bool value) {
    if ((itemP && itemP->isMenuAnim) || (itemL && itemL->isMenuAnim)) return;
    showMenu = value;
    if (itemP) itemP->SetMenuState(value);
    if (itemL) itemL->SetMenuState(value);
    if (isLandscape) EventManager::Instance().PostMessageData(MsgType::UI_Menu_State, value);
}

void UIMenu::OnStartClick() {
    if (AutoPlaying()) return;
    ::UIManager::Instance().Show("UIStartGameBox");
}
void UIMenu::OnHitClick() { EventManager::Instance().PostMessage(MsgType::UI_Menu_Hit); }
void UIMenu::OnUndoClick() { EventManager::Instance().PostMessage(MsgType::UI_Menu_Undo); }
void UIMenu::OnThemeClick() {
    if (!AutoPlaying()) ::UIManager::Instance().Show("UITheme");
}
void UIMenu::OnOptionClick() {
    if (!AutoPlaying()) ::UIManager::Instance().Show("UIOption");
}
void UIMenu::OnDailyClick() {
    if (!AutoPlaying()) ::UIManager::Instance().Show("UIDaily");
}
void UIMenu::OnDevClick() { ::UIManager::Instance().Show("UIDeveloper"); }

}  // namespace ui
