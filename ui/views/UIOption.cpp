/*
 * Builds the options dialog, lays out its rows for either orientation and carries changes to the
 * stored settings. Build records each row with its label and widget in rows_, and Layout places
 * them in that order, shrinking them together when the panel is too low. Refresh loads the stored
 * values into the widgets with refreshing_ set, which makes the change handlers ignore those
 * updates. A change by the player is stored first and then, for most settings, announced through
 * EventManager. Language and mode are chosen in dialogs of their own, and their names here are
 * updated afterwards.
 */
#include "ui/views/UIOption.h"

#include "ui/views/UIGiftIcon.h"

#include <algorithm>

#include "present/speech/Announcer.h"

#include "engine/scene/Button.h"
#include "flow/GameManager.h"
#include "player/EventManager.h"
#include "player/MsgType.h"
#include "player/SettingManager.h"
#include "services/SolitaireAnalytics.h"
#include "present/core/UIManager.h"
#include "present/i18n/I18NManager.h"
#include "present/i18n/LocalizedText.h"
#include "ui/views/ViewKit.h"

namespace ui {
namespace {
constexpr unsigned ON = 0x43a047, OFF = 0x90a4ae, INK = 0x203040;
}

// All that depends on the state is set in onStyle, so colour, knob and word change together. The
// knob, 50 wide, moves between -45 and 45 and so stays 5 inside the ends of the 150 wide track.
UIToggle* AddSwitch(engine::Node* parent, const std::string& name, engine::Vec3 pos) {
    using namespace kit;
    auto* t = Place(parent->CreateChild<UIToggle>(name, "ui_rect_round"), {150, 60}, pos);
    AddImage(t, "Knob", "ui_button_round", {50, 50}, {-45, 0, 0});
    // The cast is unchecked: it relies on AddCaption creating a LocalizedText, whose SetKey the
    // style function needs to switch the word.
    auto* word = static_cast<LocalizedText*>(AddCaption(t, "Caption", "common.off", 22, {80, 44}, {27, 0, 0}));
    t->onStyle = [word](UIToggle& self) {
        self.color = Rgba(self.isOn ? ON : OFF);
        if (engine::Node* knob = self.FindByName("Knob")) knob->localPosition.x = self.isOn ? 45.f : -45.f;
        // The word sits on the side the knob left.
        word->localPosition.x = self.isOn ? -27.f : 27.f;
        word->SetKey(self.isOn ? "common.on" : "common.off");
    };
    // Applies the style once now, since the look must match the initial state before any change
    // happens.
    t->Restyle();
    return t;
}

UIToggle* AddChoice(engine::Node* parent, const std::string& name, const std::string& captionKey, engine::Vec2 size,
                    engine::Vec3 pos) {
    using namespace kit;
    auto* t = Place(parent->CreateChild<UIToggle>(name, "ui_button"), size, pos);
    // The caption is kept inside the button's edge: a choice of 190 by 70 gets a text box of 170
    // by 58.
    auto* caption = AddCaption(t, "Caption", captionKey, 24, {size.x - 20, size.y - 12}, {0, 0, 0});
    t->onStyle = [caption](UIToggle& self) {
        self.color = Rgba(self.isOn ? ON : 0xeceff1);
        caption->color = self.isOn ? engine::Color::White() : Rgba(INK);
    };
    t->Restyle();
    return t;
}

std::unique_ptr<engine::Node> UIOption::Build() {
    using namespace kit;
    auto view = std::make_unique<UIOption>();
    engine::Node* panel = AddDialogFrame(view.get(), "option.title");
    if (engine::Node* topBar = panel->FindByName("TopBar")) {
        view->giftIcon = UIGiftIcon::AddTo(topBar, {-260, 0, 0}, 72);
        view->Bind("giftIcon", view->giftIcon->uiGiftBtn);
    }
    // Makes an empty row with its label. Position and final label width are left to Layout, which
    // knows the panel's size and orientation.
    auto row = [&](const char* name, const char* labelKey) {
        engine::Node* r = panel->CreateChild<engine::Node>(name);
        engine::Node* label = AddCaption(r, "Label", labelKey, 28, {300, 60}, {0, 0, 0}, Rgba(INK));
        static_cast<engine::Text*>(label)->align = engine::TextAlign::Left;
        return std::make_pair(r, label);
    };
    auto [hintRow, hintLabel] = row("hintRow", "option.autoHint");
    view->hintToggle = AddSwitch(hintRow, "hintToggle", {0, 0, 0});
    // The order of these entries is the order on screen. The six switches stand next to each other
    // so that Layout can put them in pairs.
    view->rows_.push_back({hintRow, hintLabel, view->hintToggle});
    auto [soundRow, soundLabel] = row("soundRow", "option.sound");
    view->soundToggle = AddSwitch(soundRow, "soundToggle", {0, 0, 0});
    view->rows_.push_back({soundRow, soundLabel, view->soundToggle});
    auto [spokenRow, spokenLabel] = row("spokenRow", "option.spokenPlay");
    view->spokenToggle = AddSwitch(spokenRow, "spokenToggle", {0, 0, 0});
    view->rows_.push_back({spokenRow, spokenLabel, view->spokenToggle});
    auto [fourRow, fourLabel] = row("fourColourRow", "option.fourColour");
    view->fourColourToggle = AddSwitch(fourRow, "fourColourToggle", {0, 0, 0});
    view->rows_.push_back({fourRow, fourLabel, view->fourColourToggle});
    auto [indexRow, indexLabel] = row("largeIndexRow", "option.largeIndex");
    view->largeIndexToggle = AddSwitch(indexRow, "largeIndexToggle", {0, 0, 0});
    view->rows_.push_back({indexRow, indexLabel, view->largeIndexToggle});
    auto [winnableRow, winnableLabel] = row("winnableRow", "option.winnable");
    view->winnableToggle = AddSwitch(winnableRow, "winnableToggle", {0, 0, 0});
    view->rows_.push_back({winnableRow, winnableLabel, view->winnableToggle});

    auto [orientationRow, orientationLabel] = row("orientationRow", "option.orientation");
    view->orientationToggle = orientationRow->CreateChild<ToggleGroupExtension>("orientationToggle");
    const char* keys[] = {"option.portrait", "option.landscape", "option.auto"};
    // The index of a choice is cast to MyOrientation when stored and compared with it when shown.
    // The captions must therefore keep the order of that enum's values.
    for (int i = 0; i < 3; ++i) {
        UIToggle* t = AddChoice(view->orientationToggle, "orientation" + std::to_string(i), keys[i], {190, 70}, {0, 0, 0});
        view->orientationToggle->Add(t);
        view->Bind("orientationToggle[" + std::to_string(i) + "]", t);
    }
    view->rows_.push_back({orientationRow, orientationLabel, view->orientationToggle});

    auto [languageRow, languageLabel] = row("languageRow", "option.language");
    view->languageButton = AddButton(languageRow, "languageButton", "ui_button", {300, 72}, {0, 0, 0}, Rgba(0x2e7d32));
    view->languageText = AddText(view->languageButton, "languageText", "", 26, {276, 56}, {0, 0, 0});
    view->rows_.push_back({languageRow, languageLabel, view->languageButton});
    auto [modeRow, modeLabel] = row("modeRow", "option.mode");
    view->modeButton = AddButton(modeRow, "modeButton", "ui_button", {300, 72}, {0, 0, 0}, Rgba(0x2e7d32));
    view->modeText = AddText(view->modeButton, "modeText", "", 24, {276, 56}, {0, 0, 0});
    view->rows_.push_back({modeRow, modeLabel, view->modeButton});

    view->Bind("hintToggle", view->hintToggle);
    view->Bind("soundToggle", view->soundToggle);
    view->Bind("spokenToggle", view->spokenToggle);
    view->Bind("fourColourToggle", view->fourColourToggle);
    view->Bind("largeIndexToggle", view->largeIndexToggle);
    view->Bind("winnableToggle", view->winnableToggle);
    view->Bind("languageButton", view->languageButton);
    view->Bind("modeButton", view->modeButton);
    view->Bind("modeText", view->modeText);
    view->Bind("languageText", view->languageText);
    return view;
}

void UIOption::Init() {
    UIDialog::Init();
    AddListener();
}

void UIOption::AddListener() {
    // The widgets are used without null checks here and in Refresh, so Build must have created
    // them before Init runs.
    hintToggle->onValueChanged.push_back([this](bool v) { OnHintChanged(v); });
    soundToggle->onValueChanged.push_back([this](bool v) { OnSoundChanged(v); });
    spokenToggle->onValueChanged.push_back([this](bool v) {
        // This switch has no handler method of its own, so the check against Refresh's updates is
        // made here.
        if (!refreshing_) Announcer::SetEnabled(v);
    });
    fourColourToggle->onValueChanged.push_back([this](bool v) { OnCardFaceChanged(&SettingManager::SetFourColour, v); });
    largeIndexToggle->onValueChanged.push_back([this](bool v) { OnCardFaceChanged(&SettingManager::SetLargeIndex, v); });
    winnableToggle->onValueChanged.push_back([this](bool v) { OnWinnableChanged(v); });
    languageButton->AddListener([this] { OnLanguageClick(); });
    orientationToggle->AddListener([this](int index) { OnOrientationChanged(index); });
    modeButton->AddListener([this] { OnModeClick(); });
    // The names written in code follow the language; the captions do by themselves.
    Listen(MsgType::UI_Setting_Language_Changed, [this](const Message&) {
        ShowLanguageName();
        ShowModeName(SettingManager::Instance().GetGameSelected());
    });
}

void UIOption::Layout() {
    UIDialog::Layout();
    if (!uiPanel) return;
    kit::LayoutTopBar(uiPanel);
    if (giftIcon) giftIcon->localPosition = {-uiPanel->size.x / 2 + 60, 0, 0};
    const float top = uiPanel->size.y / 2;
    const float fullWidth = uiPanel->size.x - 80;
    // Portrait: one row per setting, the orientation's choices on a row of
    // their own; landscape: the choices beside their label, and the on/off
    // switches two to a line.
    const float header = isLandscape ? 150.f : 175.f;
    float y = top - header;
    float step = isLandscape ? 98.f : 115.f;
    float extra = isLandscape ? 0.f : 80.f;  // the portrait row of orientation choices
    // A row shares its line only in landscape and only when its widget is a single toggle; the
    // orientation group and the buttons take a full line.
    auto paired = [this](const Row& r) { return isLandscape && dynamic_cast<UIToggle*>(r.widget) != nullptr; };
    size_t lines = rows_.size();
    // Each pair saves one line: nine rows with six switches make 9 - 6 / 2 = 6 lines. The division
    // drops a remainder, so an odd switch would still count as a line of its own.
    if (isLandscape) lines -= static_cast<size_t>(std::count_if(rows_.begin(), rows_.end(), paired)) / 2;
    // Rows that would run past the panel's foot are shrunk alike until they fit.
    const float room = uiPanel->size.y - header - 44.f;
    // Measured from the first row's centre to the foot of the last: the steps between lines, the
    // choices' extra line and 40 for half a row. Portrait needs 115 * 8 + 80 + 40 = 1040,
    // landscape 98 * 5 + 40 = 530.
    const float needed = step * static_cast<float>(lines - 1) + extra + 40.f;
    // A portrait panel 1100 high has 1100 - 175 - 44 = 881 of room, so the scale is 881 / 1040,
    // about 0.85. It never exceeds 1, so rows are not enlarged to fill a tall panel.
    const float scale = needed > room ? room / needed : 1.f;
    step *= scale;
    extra *= scale;
    int column = 0;
    for (const Row& r : rows_) {
        const bool pair = paired(r);
        // A switch left alone in the first column has not moved y down yet, so its line is closed
        // before a full-width row starts.
        if (!pair && column == 1) {
            column = 0;
            y -= step;
        }
        r.row->localScale = {scale, scale, 1};
        const bool choices = r.widget == orientationToggle;
        const float panelWidth = pair ? (fullWidth - 60) / 2 : fullWidth;
        // With a fullWidth of 1000 each half is 470 wide and centred at -265 or 265, which leaves
        // a gap of 60 in the middle.
        const float rowX = pair ? (column == 0 ? -fullWidth / 2 + panelWidth / 2 : fullWidth / 2 - panelWidth / 2) : 0.f;
        // Dividing by the scale cancels the shrinking: a row meant to cover 600 at scale 0.8 is
        // laid out 750 wide, and still reaches both margins.
        const float width = panelWidth / scale;  // a row's own units before its scale
        r.row->localPosition = {rowX, y, 0};
        r.row->size = {width, 80};
        const float labelWidth =
            choices && !isLandscape ? width : pair ? width - r.widget->size.x - 20 : width * (isLandscape ? 0.36f : 0.46f);
        // In portrait the choices hang below their label, which can then take the whole width. In
        // a pair the label gets what the switch leaves, less a gap of 20.
        r.label->size = {labelWidth, 60};
        r.label->localPosition = {-width / 2 + labelWidth / 2, 0, 0};
        if (choices) {
            const float choiceWidth = isLandscape ? 200.f : 190.f, gap = isLandscape ? 14.f : 15.f;
            // In portrait the span is 3 * 190 + 2 * 15 = 600, which puts the centres at -205, 0
            // and 205. In landscape it is 628, set against the row's right end.
            const float span = 3 * choiceWidth + 2 * gap;
            const float left = isLandscape ? width / 2 - span : -span / 2;
            const float rowY = isLandscape ? 0.f : -80.f;
            for (size_t i = 0; i < orientationToggle->toggleGroup.size(); ++i)
                orientationToggle->toggleGroup[i]->localPosition = {left + choiceWidth / 2 + (choiceWidth + gap) * i, rowY, 0};
            // The choices hang 80 below the row's centre in the row's own units. The scaled extra
            // is that same distance on the panel, so the next row clears them.
            if (!isLandscape) y -= extra;
        } else {
            r.widget->localPosition = {width / 2 - r.widget->size.x / 2, 0, 0};
        }
        // The first switch of a pair leaves y alone, so that the second lands on the same line; y
        // moves down after the second.
        if (pair && column == 0) {
            column = 1;
            continue;
        }
        column = 0;
        y -= step;
    }
}

// Brings every widget in line with the stored settings. It can also write one: the mode, when the
// game last started had a different one.
void UIOption::Refresh() {
    SettingManager& settings = SettingManager::Instance();
    // Showing the stored values is no change of setting.
    refreshing_ = true;
    hintToggle->SetIsOn(settings.GetAutoHint() == 1);
    soundToggle->SetIsOn(settings.GetSound() == 1);
    spokenToggle->SetIsOn(Announcer::Enabled());
    fourColourToggle->SetIsOn(settings.IsFourColour());
    largeIndexToggle->SetIsOn(settings.IsLargeIndex());
    winnableToggle->SetIsOn(settings.IsWinnableMark());
    orientationToggle->SetToggleOn(static_cast<int>(settings.GetScreenOrientation()));
    // Cleared only after the last widget is set; a handler running earlier would store and
    // announce a value that the player never changed.
    refreshing_ = false;
    if (giftIcon) giftIcon->ShowAdIcon();
    // The mode of the game last started is shown, and wins over a stored
    // choice, except after the quick two-suit mode.
    const int stored = settings.GetGameSelected();
    // Asks HasInstance first and falls back on the stored mode when there is no game manager to
    // ask.
    const int played = GameManager::HasInstance() ? GameManager::Instance().GetPlaySelected() : stored;
    int shown = stored;
    if (played != static_cast<int>(GameSelected::Nomal)) {
        shown = played;
        // With 4 stored and 3 last started, neither being Nomal, 3 is shown and also written back,
        // so the options and the mode dialog agree.
        if (stored != played) settings.SetGameSelected(played);
    }
    ShowModeName(shown);
    ShowLanguageName();
}

void UIOption::ShowModeName(int mode) {
    // A mode without a title leaves the button's text empty.
    if (modeText) modeText->text = I18NManager::Instance().GetSuitTitleByGameSelected(static_cast<GameSelected>(mode)).value_or("");
}

void UIOption::ShowLanguageName() {
    I18NManager& i18n = I18NManager::Instance();
    if (languageText) languageText->text = i18n.GetSuportLanguageDesc(i18n.GetLanguage());
}

void UIOption::OnHintChanged(bool value) {
    if (refreshing_) return;
    // Stored before the message goes out, so that a listener reading the setting finds the new
    // value.
    SettingManager::Instance().SetAutoHint(value ? 1 : 0);
    EventManager::Instance().PostMessage(MsgType::UI_Setting_AutoHint_Changed);
}

void UIOption::OnSoundChanged(bool value) {
    // Only stored; unlike the hint switch, this one posts no message.
    if (!refreshing_) SettingManager::Instance().SetSound(value ? 1 : 0);
}

// The setter comes in as a member function pointer, so both card face switches share the guard,
// the storing and the one message.
void UIOption::OnCardFaceChanged(void (SettingManager::*set)(bool), bool value) {
    if (refreshing_) return;
    (SettingManager::Instance().*set)(value);
    EventManager::Instance().PostMessage(MsgType::UI_Setting_CardFace_Changed);
}

void UIOption::OnWinnableChanged(bool value) {
    if (refreshing_) return;
    SettingManager::Instance().SetWinnableMark(value);
    EventManager::Instance().PostMessage(MsgType::UI_Setting_WinnableMark_Changed);
}

void UIOption::OnOrientationChanged(int index) {
    // A negative index or the orientation already stored is ignored, which avoids a needless
    // message and analytics entry.
    if (refreshing_ || index < 0 || index == static_cast<int>(SettingManager::Instance().GetScreenOrientation())) return;
    SettingManager::Instance().SetScreenOrientation(static_cast<MyOrientation>(index));
    EventManager::Instance().PostMessageData(MsgType::UI_Setting_Orientation_Changed, index);
    SolitaireAnalytics::LogEvent("Setting_Orientation", std::to_string(index));
}

// No callback is passed: the new name arrives through the language message that AddListener
// subscribes to.
void UIOption::OnLanguageClick() { ::UIManager::Instance().Show("UILanguages"); }

void UIOption::OnModeClick() {
    ::UIManager::Instance().Show("UIModelSelect", std::function<void()>([this] {
        // Read back from the settings, because the mode dialog calls this without an argument
        // after storing the pick. It also calls when the same mode is picked again, so that is
        // logged too.
        const int mode = SettingManager::Instance().GetGameSelected();
        SolitaireAnalytics::LogEvent("Setting_Mode", std::to_string(mode));
        ShowModeName(mode);
    }));
}

}  // namespace ui
