/*
 * Works out which sprites will be drawn, and at what size and turn, before they are needed.
 * RehearseScreen builds a view on a private canvas, lays it out and reads the canvas's draw list;
 * NextThemePictures reads the live table's draw list and swaps in the next theme's sprites at the
 * sizes found there. Neither paints: both return plain lists, empty when there is nothing to tell.
 */
#include "ui/views/ScreenRehearsal.h"

#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "engine/resources/Resources.h"
#include "engine/scene/DrawList.h"
#include "player/PlayerManager.h"
#include "rules/Card.h"
#include "rules/ShareData.h"
#include "ui/views/UIDaily.h"
#include "ui/views/UIDeveloper.h"
#include "ui/views/UIGameComplete.h"
#include "ui/views/UILanguages.h"
#include "ui/views/UIMessageBox.h"
#include "ui/views/UIModelSelect.h"
#include "ui/views/UIOption.h"
#include "ui/views/UIRate.h"
#include "ui/views/UIStatistics.h"
#include "ui/views/UITheme.h"
#include "ui/views/UITipNewTheme.h"
#include "ui/views/UIToast.h"
#include "ui/views/UIView.h"
#include "ui/views/ViewManager.h"

namespace ui {

const std::vector<std::string>& RehearsedScreens() {
    // Built at the first call and kept, so the returned reference stays valid. The message box
    // appears once for each of its two styles, because each has a template name of its own.
    static const std::vector<std::string> screens = {
        UIGameComplete::ClassName, UIDaily::ClassName,     UITheme::ClassName,       UITipNewTheme::ClassName,
        UIDeveloper::ClassName,    UIOption::ClassName,    UILanguages::ClassName,   UIModelSelect::ClassName,
        UIStatistics::ClassName,   UIRate::ClassName,      UIToast::ClassName,       UIMessageBox::TemplateName(UIMessageBoxStyle::YN),
        UIMessageBox::TemplateName(UIMessageBoxStyle::OK),
    };
    return screens;
}

std::vector<ScreenPicture> RehearseScreen(const std::string& className, const engine::Canvas& like, bool landscape,
                                          std::vector<ScreenText>* texts) {
    const std::string key = ViewManager::KeyOf(className);
    if (!engine::Resources::HasTemplate(key)) return {};
    std::unique_ptr<engine::Node> made = engine::Resources::Instantiate(key);
    // The cast only borrows the pointer; `made` still owns the node, so one that is not a UIView
    // is freed by the return below.
    auto* view = dynamic_cast<UIView*>(made.get());
    if (!view) return {};
    // The canvas takes over the view and, being local, destroys it when the function returns. Size
    // and reference resolution are both copied from `like`, so that the pictures come out in the
    // live screen's pixels.
    engine::Canvas canvas;
    canvas.SetScreenSize(like.ScreenWidth(), like.ScreenHeight());
    canvas.SetReferenceResolution(like.ReferenceWidth(), like.ReferenceHeight());
    // Beneath a container as in the scene, so that the view's layout finds what it looks up.
    canvas.CreateChild<engine::Node>("NormalRoot")->AddChild(std::move(made));
    // The orientation has to be set before Layout, which chooses positions by it. `view` is still
    // valid here: AddChild received the ownership, and the node itself did not move.
    view->Init();
    view->isLandscape = landscape;
    view->Layout();
    view->SetActive(true);
    std::vector<ScreenPicture> out;
    // Appends what the canvas draws at this moment, so several calls add up in `out`. Images
    // without a sprite are left out, and texts are taken only when `texts` is given and their
    // motion scale is 1 on both axes.
    auto collect = [&] {
        std::vector<engine::DrawItem> items;
        engine::BuildDrawList(canvas, items);
        for (const engine::DrawItem& it : items)
            if (it.kind == engine::DrawItem::Kind::Image && !it.sprite.empty()) out.push_back({it.sprite, it.w, it.h, it.angle});
            else if (texts && it.kind == engine::DrawItem::Kind::Text && it.text && it.motionX == 1 && it.motionY == 1)
                texts->push_back({it.text->text, it.text->bold, it.text->align, it.fontPx, it.w, it.h});
    };
    // Two screens get artwork of their own when they open, and filling them
    // in touches nothing outside them: the statistics' blocks, and the
    // new-theme tip's picture of whichever theme it will announce.
    if (className == UIStatistics::ClassName) view->Refresh();
    // The developer panel fills in the deal's line as it opens.
    if (auto* developer = dynamic_cast<UIDeveloper*>(view)) developer->ShowPlayInfo();
    // The calendar fills in its month's name and day numbers as it opens.
    if (auto* daily = dynamic_cast<UIDaily*>(view); daily && PlayerManager::HasInstance()) daily->CurrentBody()->ShowMonthApart();
    // One pass for each theme in the list, since the theme to be announced is not known here.
    // Pictures common to all passes are listed again each time, and an empty theme list gives an
    // empty result. Without a PlayerManager the tip is collected once, as built.
    if (className == UITipNewTheme::ClassName && PlayerManager::HasInstance()) {
        for (const DataTheme& theme : PlayerManager::Instance().GetThemeList().GetThemes()) {
            view->data = theme;
            view->Refresh();
            collect();
        }
        return out;
    }
    collect();
    return out;
}

// Compares the current theme with the next available one and lists only what differs: first the
// felt, then the card backs, then the court figures. Without a player, a current theme or a next
// one there is nothing to compare.
std::vector<ScreenPicture> NextThemePictures(const engine::Canvas& live) {
    if (!PlayerManager::HasInstance()) return {};
    const DataThemeList& themes = PlayerManager::Instance().GetThemeList();
    const std::optional<DataTheme> current = themes.GetCurrentTheme(), next = themes.NextAvailable();
    if (!current || !next) return {};
    std::vector<ScreenPicture> out;
    if (!next->gameBg.empty() && next->gameBg != current->gameBg)
        out.push_back({next->gameBg, static_cast<float>(live.ScreenWidth()), static_cast<float>(live.ScreenHeight()), 0, true});
    // Each picture drawn now, by the sizes it is drawn at.
    std::vector<engine::DrawItem> items;
    // `drawn` keeps pointers into `items`, so `items` must not grow or be reordered after the map
    // is filled.
    engine::BuildDrawList(live, items);
    std::multimap<std::string, const engine::DrawItem*> drawn;
    for (const engine::DrawItem& it : items)
        if (it.kind == engine::DrawItem::Kind::Image && !it.sprite.empty()) drawn.emplace(it.sprite, &it);
    // Each size once, however many cards show the picture.
    std::set<std::tuple<std::string, float, float, float>> listed;
    // Lists `then` once for every distinct size and turn at which `now` is drawn. Three upright
    // backs of 100 by 140 give one entry; a fourth turned by 90 degrees gives a second. An empty
    // name or an unchanged picture adds nothing, and neither does a `now` that is not on the
    // table.
    auto instead = [&](const std::string& now, const std::string& then) {
        if (now.empty() || then.empty() || now == then) return;
        auto [from, to] = drawn.equal_range(now);
        for (auto it = from; it != to; ++it)
            if (listed.emplace(then, it->second->w, it->second->h, it->second->angle).second)
                out.push_back({then, it->second->w, it->second->h, it->second->angle});
    };
    instead(current->cardBg, next->cardBg);
    // Cards without a big pattern are passed over. A figure not drawn now finds no match in
    // `drawn`, so only the court cards whose figures show add entries.
    if (next->cardStyle != current->cardStyle)
        for (const Card* c : ShareData::cards)
            if (c && c->colorBigPattern) instead(c->colorBigPattern->sprite, c->CourtSprite(next->cardStyle));
    return out;
}

}  // namespace ui
