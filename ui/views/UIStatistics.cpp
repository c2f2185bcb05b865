/*
 * Shows one block of figures per difficulty and lets the player reset them after a question.
 * Refresh throws the blocks away and LoadItems builds them anew from the statistics, while Layout
 * only moves the existing ones. Both paths end in PlaceItems, which arranges the inside of each
 * block and then sets its place and scale. The table kLines ties each label to the text member for
 * its value, and BuildItem and Arrange both walk it in the same order.
 */
#include "ui/views/UIStatistics.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Button.h"
#include "player/DataStatistics.h"
#include "player/MsgType.h"
#include "player/PlayerManager.h"
#include "rules/GameScore.h"
#include "services/SolitaireAnalytics.h"
#include "present/i18n/I18NManager.h"
#include "ui/views/UIMessageBox.h"
#include "ui/views/ViewKit.h"

namespace ui {
namespace {
constexpr unsigned INK = 0x203040, SOFT = 0x546e7a;

// The figure's label and value, in the order the block lists them.
struct Line {
    // The key is used twice: as the caption's text key and, after "Cell_", as the node name by
    // which Arrange finds the cell. It must therefore be unique within the table.
    const char* key;
    engine::Text* UIStatisticsItem::*field;
};
// The order decides the positions: portrait fills left then right, row by row, and landscape runs
// from top to bottom.
const Line kLines[] = {
    {"statistics.played", &UIStatisticsItem::gameTimeText},     {"statistics.won", &UIStatisticsItem::winText},
    {"statistics.streak", &UIStatisticsItem::continuousWinText}, {"statistics.winRate", &UIStatisticsItem::winRateText},
    {"statistics.bestMoves", &UIStatisticsItem::bestStepText},   {"statistics.bestTime", &UIStatisticsItem::bestTimeText},
    {"statistics.bestScore", &UIStatisticsItem::bestScoreText},  {"statistics.totalScore", &UIStatisticsItem::totalScoreText},
};
}  // namespace

std::unique_ptr<UIStatisticsItem> UIStatistics::BuildItem() {
    using namespace kit;
    // Cells and texts are all created at the origin; they get their places only when Arrange runs.
    auto item = std::make_unique<UIStatisticsItem>("UIStatisticsItem");
    AddImage(item.get(), "Background", "ui_rect_round", {600, 170}, {0, 0, 0}, Rgba(0xe8eef0));
    item->suitTitleText = AddText(item.get(), "suitTitleText", "", 26, {560, 36}, {0, 0, 0}, Rgba(0x1b5e20));
    item->suitTitleText->bold = true;
    for (const Line& line : kLines) {
        engine::Node* cell = item->CreateChild<engine::Node>(std::string("Cell_") + line.key);
        auto* label = AddCaption(cell, "Label", line.key, 19, {180, 30}, {0, 0, 0}, Rgba(SOFT));
        label->align = engine::TextAlign::Left;
        auto* value = AddText(cell, "Value", "0", 21, {96, 30}, {0, 0, 0}, Rgba(INK));
        value->align = engine::TextAlign::Right;
        (*item).*(line.field) = value;
    }
    return item;
}

// Expects the children made by BuildItem: the title and the cells with their Label and Value are
// used without a null check.
void UIStatisticsItem::Arrange(bool landscape) {
    const float width = landscape ? 214.f : 600.f;
    const float height = landscape ? 430.f : 178.f;
    size = {width, height};
    if (engine::Node* bg = FindByName("Background")) bg->size = size;
    suitTitleText->size = {width - 20, 36};
    suitTitleText->localPosition = {0, height / 2 - 24, 0};
    int i = 0;
    for (const Line& line : kLines) {
        engine::Node* cell = FindByName(std::string("Cell_") + line.key);
        const float cellWidth = landscape ? width - 16 : 284.f;
        float x = 0, y = 0;
        if (landscape) {
            // With a height of 430 the first cell lies at 215 - 72 = 143 and the eighth at 143 -
            // 315 = -172, still inside the block.
            y = height / 2 - 72 - 45.f * i;
        } else {
            // Even indices go left and odd ones right. For i = 5 that is x = 148 and y = 89 - 62 -
            // 64 = -37, the third row.
            x = (i % 2 == 0 ? -1.f : 1.f) * 148.f;
            y = height / 2 - 62 - 32.f * (i / 2);
        }
        cell->localPosition = {x, y, 0};
        cell->size = {cellWidth, 30};
        engine::Node* label = cell->FindByName("Label");
        engine::Node* value = cell->FindByName("Value");
        // Landscape: the label above its value, each the cell's width.
        if (landscape) {
            label->size = {cellWidth, 22};
            label->localPosition = {0, 9, 0};
            value->size = {cellWidth, 24};
            value->localPosition = {0, -12, 0};
        } else {
            label->size = {cellWidth - 100, 30};
            // Label and value share the 284 wide cell. The label is 184 wide, centred at -50, and
            // ends at 42; the value is 94 wide, centred at 95, and starts at 48.
            label->localPosition = {-cellWidth / 2 + (cellWidth - 100) / 2, 0, 0};
            value->size = {94, 30};
            value->localPosition = {cellWidth / 2 - 47, 0, 0};
        }
        ++i;
    }
}

void UIStatisticsItem::SetStatistics(const SuitStatistics& record) {
    suitTitleText->text = I18NManager::Instance().GetSuitTitleByDifficulty(record.difficulty).value_or("");
    gameTimeText->text = std::to_string(record.gamePlayed);
    winText->text = std::to_string(record.gameWin);
    continuousWinText->text = std::to_string(record.winningStreak);
    winRateText->text = record.WinRateText();
    bestStepText->text = std::to_string(record.bestSteps);
    bestScoreText->text = std::to_string(record.bestScore);
    totalScoreText->text = std::to_string(record.totalScore);
    bestTimeText->text = GameScore::TimeString(record.bestTime);
}

std::unique_ptr<engine::Node> UIStatistics::Build() {
    using namespace kit;
    auto view = std::make_unique<UIStatistics>();
    engine::Node* panel = AddDialogFrame(view.get(), "statistics.title");
    view->gridTrans = panel->CreateChild<engine::Node>("gridTrans");
    view->resetButton = AddButton(panel, "resetButton", "ui_button", {260, 76}, {0, 0, 0}, Rgba(0xc62828));
    AddCaption(view->resetButton, "Caption", "statistics.reset", 28, {236, 60}, {0, 0, 0});
    view->Bind("resetButton", view->resetButton);
    return view;
}

void UIStatistics::Init() {
    UIDialog::Init();
    // Kept for the life of the view; LoadItems and the reset read through this pointer.
    statistics = &PlayerManager::Instance().GetStatistics();
    resetButton->AddListener([this] { OnResetClick(); });
    // The blocks' names are written in code: rebuilt in the new language.
    Listen(MsgType::UI_Setting_Language_Changed, [this](const Message&) {
        // A hidden screen is left alone, since a rebuild matters only while the blocks are in
        // sight.
        if (isActived) Refresh();
    });
}

void UIStatistics::Layout() {
    UIDialog::Layout();
    if (!uiPanel) return;
    kit::LayoutTopBar(uiPanel);
    resetButton->localPosition = {0, -uiPanel->size.y / 2 + 70, 0};
    PlaceItems();
}

// Called from Layout when the panel changes and from LoadItems because new blocks have no place
// yet. It returns quietly if either node is missing.
void UIStatistics::PlaceItems() {
    if (!gridTrans || !uiPanel) return;
    const float top = uiPanel->size.y / 2;
    // Five columns side by side in landscape, shrunk evenly when the panel
    // beside the side bar is narrower than they are.
    const float step = std::min(224.f, (uiPanel->size.x - 24) / 5);
    // A panel 1144 wide or more keeps the full step of 224, which is a block of 214 and a gap of
    // 10. At 864 the step is 840 / 5 = 168 and the scale 0.75.
    const float scale = step / 224.f;
    int i = 0;
    for (auto& child : gridTrans->Children()) {
        // Other children are skipped without using up a position.
        auto* item = dynamic_cast<UIStatisticsItem*>(child.get());
        if (!item) continue;
        item->Arrange(isLandscape);
        if (isLandscape) {
            // The third block is centred at x = 0. Half the scaled height is 215 * scale, so the
            // upper edge stays 105 below the panel's top at any scale.
            item->localPosition = {-2 * step + step * static_cast<float>(i), top - 105 - 215 * scale, 0};
            item->localScale = {scale, scale, 1};
        } else {
            item->localPosition = {0, top - 200 - 188.f * i, 0};
            // Undoes a scale left over from landscape.
            item->localScale = {1, 1, 1};
        }
        ++i;
    }
}

void UIStatistics::Refresh() { engine::Engine::Current().StartRoutine(LoadItems(), this); }

engine::Routine UIStatistics::LoadItems() {
    // All earlier blocks end here, so no pointer to one may be kept across a Refresh.
    gridTrans->DestroyChildren();
    for (int difficulty : DataStatistics::kDefaultDifficulties) {
        const SuitStatistics* record = statistics ? statistics->GetSuitStatistics(difficulty) : nullptr;
        std::unique_ptr<UIStatisticsItem> made = engine::Resources::InstantiateAs<UIStatisticsItem>(ITEM_TEMPLATE);
        // Without a usable template the block is built in code, so the screen works either way.
        if (!made) made = BuildItem();
        made->SetName(std::to_string(difficulty));
        made->SetActive(true);
        // A difficulty without a record still gets its block, filled from a default record that
        // carries only the difficulty.
        SuitStatistics fresh;
        fresh.difficulty = difficulty;
        made->SetStatistics(record ? *record : fresh);
        gridTrans->AddChild(std::move(made));
    }
    PlaceItems();
    // The only point where the routine suspends; the blocks are complete and placed before it.
    co_await engine::NextFrame{};
}

void UIStatistics::OnResetClick() {
    // Logged at the tap, before the answer, so it counts requests and not resets carried out.
    SolitaireAnalytics::LogEvent("Setting_Statistics_Reset");
    UIMessageBox::Show(UIMessageBoxStyle::YN, I18NManager::Instance().Localize("statistice.resetConfirm"), [this] {
        // Runs only as the question's first callback. The Refresh afterwards replaces the old
        // figures on screen.
        if (statistics) statistics->Reset();
        Refresh();
    }, nullptr);
}

}  // namespace ui
