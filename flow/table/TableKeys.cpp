/*
 * Lets the table be played from the keyboard, with spoken feedback. Handle takes a parsed key and
 * either runs a shortcut or moves a focus over the tableau piles, where a run is first picked and
 * then put down. Focus and pick are held as pile and card indexes, so nothing moves on the table
 * until the controller makes the move. Those indexes go stale when piles change, so they are
 * checked again before use, and Update redraws the two frames from them.
 */
#include "flow/table/TableKeys.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/scene/Canvas.h"
#include "engine/scene/Image.h"
#include "flow/GameLogic.h"
#include "flow/table/GameController.h"
#include "player/EventManager.h"
#include "player/MsgType.h"
#include "present/core/UIManager.h"
#include "present/i18n/I18NManager.h"
#include "present/sound/SoundManager.h"
#include "present/speech/Announcer.h"
#include "rules/Card.h"
#include "rules/Game.h"
#include "rules/MovingCards.h"
#include "rules/RecordList.h"
#include "rules/ShareData.h"
#include "rules/Stack.h"

// Splits at the last plus: "Ctrl+Shift+Z" gives the name "z" and the modifiers "ctrl+shift+". An
// empty name, as in "ctrl+", or an unknown modifier rejects the whole text.
std::optional<KeyPress> KeyPress::Parse(const std::string& text) {
    std::string lower;
    for (char ch : text) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    KeyPress k;
    // The plus key is named "+": "+" alone, or last after a modifier ("ctrl++").
    std::string mods = lower;
    if (lower == "+") {
        k.name = "+";
        mods.clear();
    } else if (lower.size() > 2 && lower.ends_with("++")) {
        k.name = "+";
        mods = lower.substr(0, lower.size() - 1);
    } else {
        const size_t plus = lower.rfind('+');
        k.name = plus == std::string::npos ? lower : lower.substr(plus + 1);
        mods = plus == std::string::npos ? "" : lower.substr(0, plus + 1);
    }
    if (k.name.empty()) return std::nullopt;
    // The modifier text is either empty or ends in a plus, so the search finds one on every pass.
    for (size_t from = 0; from < mods.size();) {
        const size_t plus = mods.find('+', from);
        const std::string mod = mods.substr(from, plus - from);
        if (mod == "ctrl" || mod == "control") k.ctrl = true;
        else if (mod == "shift") k.shift = true;
        else if (mod == "alt") k.alt = true;
        else return std::nullopt;
        from = plus + 1;
    }
    return k;
}

namespace {

// Announcements speak the game's language.
template <typename... Args>
std::string Text(const std::string& key, const Args&... args) {
    return I18NManager::Instance().Localize(key, args...);
}

void Say(const std::string& text) { Announcer::Instance().Say(text); }

// Ranks 1 and 11 to 13 have spoken names, 2 to 10 are read as numbers, and other values give a
// question mark.
std::string RankName(int rank) {
    if (rank == 1 || rank >= 11) return rank <= 13 ? Text("speech.rank." + std::to_string(rank)) : "?";
    return rank >= 2 ? std::to_string(rank) : "?";
}

std::string SuitName(int colour) {
    switch (colour) {
        case 1: return Text("speech.suit.spades");
        case 2: return Text("speech.suit.hearts");
        case 3: return Text("speech.suit.clubs");
        case 4: return Text("speech.suit.diamonds");
        default: return "?";
    }
}

// "Pile 2", "Jack of clubs": parts joined with the language's separator.
std::string Join(const std::vector<std::string>& parts) {
    const std::string sep = Text("speech.sep");
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : sep) + p;
    return out;
}

}  // namespace

std::string CardName(const Card& card) { return Text("speech.card", RankName(card.Rank), SuitName(card.Color)); }

TableKeys::TableKeys(GameController& controller) : controller_(controller) {}

TableKeys::~TableKeys() = default;

Stack* TableKeys::PileAt(int id) const {
    return id >= 0 && id < static_cast<int>(ShareData::stacks.size()) ? ShareData::stacks[id] : nullptr;
}

int TableKeys::LastTableau() const {
    Game* g = controller_.currentGame;
    return g ? g->GetLastTableauId() : -1;
}

// False without a game, during autoplay, before the start or after the end, while a drag is under
// way, and while a dialog covers the table.
bool TableKeys::Playable() const {
    Game* g = controller_.currentGame;
    GameLogic* l = GameLogic::Current();
    if (!g || !l || g->isAutoPlay || l->isWin) return false;
    if (l->state == GameState::UnStart || l->state == GameState::Complete) return false;
    if (controller_.movingCards && controller_.movingCards->moveStarted) return false;
    return !UIManager::Instance().CoversTable();
}

// Reads the current game without a check of its own; the callers here have been through Playable
// or Deal's test first.
bool TableKeys::Movable(int pile, int index) const {
    Stack* s = PileAt(pile);
    if (!s || index < 0 || index >= s->GetSize()) return false;
    Card* c = s->cardList[index];
    return c->isUp && c->IsIdel() && controller_.currentGame->AddCardToMovementTest(c);
}

// Scans from the bottom of the pile, so the first hit starts the longest movable run. If cards 4
// to 6 of a pile of 7 can move, the result is 4; -1 means none can.
int TableKeys::DeepestMovable(int pile) const {
    Stack* s = PileAt(pile);
    if (!s) return -1;
    for (int i = 0; i < s->GetSize(); ++i)
        if (Movable(pile, i)) return i;
    return -1;
}

// Drops a pick without announcing it and hides the focus until the next table key.
void TableKeys::Reset() {
    pile_ = 0;
    card_ = -1;
    pickedPile_ = pickedCard_ = -1;
    focusShown_ = false;
    Update();
}

// Returns true when the key was used. The order of the tests matters: full screen, escape and the
// speech switch work even under a dialog, shortcuts need an uncovered table, and focus keys also
// need a playable game.
bool TableKeys::Handle(const KeyPress& key, const HostActions& host) {
    const std::string& n = key.name;
    auto& bus = EventManager::Instance();
    if (n == "f11") {
        if (host.toggleFullScreen) host.toggleFullScreen();
        return true;
    }
    if (n == "escape" || n == "ac back") {
        // With a run picked, the first escape only puts it back; the next one reaches the host.
        if (pickedPile_ >= 0) Cancel();
        else if (host.back) host.back();
        return true;
    }
    if (n == "s" && key.ctrl && key.alt) {
        // Spoken play by the keyboard alone: who cannot see the table cannot find its switch.
        const bool on = !Announcer::Enabled();
        // "Off" is spoken before speech is disabled and "on" after it is enabled, or neither would
        // be heard.
        if (!on) Say(Text("speech.off"));
        Announcer::SetEnabled(on);
        if (on) Say(Text("speech.on"));
        return true;
    }
    // Shortcuts and moves wait while a dialog covers the table.
    if (UIManager::Instance().CoversTable()) return false;
    if (key.ctrl) {
        const bool undo = n == "z" && !key.shift;
        if (!undo && !(n == "z" && key.shift) && n != "y") return false;
        // The pick goes first, because undo or redo may change the cards its indexes point to.
        Cancel();
        RecordList* history = ShareData::recordList;
        // Success is judged by the redo list's size, so the message must be handled before
        // PostMessage returns. An undo that takes it from 2 to 3 is announced as done; an
        // unchanged size means there was nothing to undo.
        const size_t before = history ? history->redo.size() : 0;
        bus.PostMessage(undo ? MsgType::UI_Menu_Undo : MsgType::UI_Menu_Redo);
        // Undo adds to what can be redone, redo takes from it.
        const size_t after = history ? history->redo.size() : 0;
        if (undo) Say(Text(after > before ? "speech.undone" : "speech.nothingToUndo"));
        else Say(Text(after < before ? "speech.redone" : "speech.nothingToRedo"));
        return true;
    }
    if (n == "f2") {
        // As the menu bar's new-game button: the start box asks before a game in play is given up.
        UIManager::Instance().Show("UIStartGameBox");
        return true;
    }
    if (n == "h") {
        bus.PostMessage(MsgType::UI_Menu_Hit);
        return true;
    }
    if (!Playable()) return false;
    controller_.StopAllHint();
    focusShown_ = true;
    if (n == "left" || n == "right") {
        const int last = LastTableau();
        if (last < 0) return false;
        const int count = last + 1;
        // Adding the count keeps the remainder from going negative: with 10 piles, left from pile
        // 0 gives (-1 + 10) % 10 = 9.
        FocusOn(((pile_ + (n == "left" ? -1 : 1)) % count + count) % count);
    } else if (n == "up") {
        StepCard(-1);
    } else if (n == "down") {
        StepCard(1);
    } else if (n == "space" || n == "keypad enter") {
        PickOrPut();
    } else if (n == "return") {
        if (pickedPile_ >= 0) PickOrPut();
        else Deal();
    } else if (n == "d") {
        // While a run is picked the key does nothing, but it still counts as used.
        if (pickedPile_ < 0) Deal();
    } else {
        return false;
    }
    Update();
    return true;
}

void TableKeys::FocusOn(int pile) {
    pile_ = pile;
    card_ = DeepestMovable(pile);
    AnnounceFocus();
}

void TableKeys::StepCard(int delta) {
    if (pile_ > LastTableau()) pile_ = 0;
    // If the focused card can no longer move, this press only settles the focus again. A step past
    // either end of the movable cards leaves it in place.
    if (card_ < 0 || !Movable(pile_, card_)) card_ = DeepestMovable(pile_);
    else if (Movable(pile_, card_ + delta)) card_ += delta;
    AnnounceFocus();
}

void TableKeys::AnnounceFocus() {
    Stack* s = PileAt(pile_);
    if (!s) return;
    std::vector<std::string> parts{Text("speech.pile", pile_ + 1)};
    if (s->IsEmpty()) {
        parts.push_back(Text("speech.empty"));
    } else {
        int down = 0;
        for (Card* c : s->cardList)
            if (!c->isUp) ++down;
        if (card_ >= 0 && card_ < s->GetSize()) {
            // The focused card counts too: index 4 in a pile of 7 is a run of 3. Piles are spoken
            // from 1, though indexed from 0.
            const int run = s->GetSize() - card_;
            parts.push_back(CardName(*s->cardList[card_]));
            if (run > 1) parts.push_back(Text("speech.runTo", run, CardName(*s->GetTopCard())));
        } else {
            parts.push_back(Text("speech.cannotMove", CardName(*s->GetTopCard())));
        }
        if (down > 0) parts.push_back(Text("speech.faceDown", down));
    }
    Say(Join(parts));
}

// The first press picks the run under the focus, the second puts it on the focused pile; a second
// press on the same pile cancels.
void TableKeys::PickOrPut() {
    Stack* target = PileAt(pile_);
    if (!target) return;
    if (pickedPile_ < 0) {
        if (card_ < 0 || !Movable(pile_, card_)) card_ = DeepestMovable(pile_);
        if (card_ < 0) {
            if (target->IsEmpty()) SoundManager::Instance().PlaySound(SoundRes::card_error);
            else controller_.Shake(target->GetTopCard());
            Say(Text("speech.nothingToPick", pile_ + 1));
            return;
        }
        pickedPile_ = pile_;
        pickedCard_ = card_;
        Card* c = target->cardList[card_];
        const int run = target->GetSize() - card_;
        Say(run > 1 ? Text("speech.pickedRun", CardName(*c), run) : Text("speech.picked", CardName(*c)));
        return;
    }
    if (pickedPile_ == pile_) {
        Cancel();
        return;
    }
    Stack* from = PileAt(pickedPile_);
    // The pile may have shrunk since the pick, so the index is checked before the card is read.
    Card* card = from && pickedCard_ < from->GetSize() ? from->cardList[pickedCard_] : nullptr;
    // Cleared before the test, so a refused run has to be picked again.
    pickedPile_ = pickedCard_ = -1;
    if (!card || !controller_.movingCards) return;
    if (!card->Test(target)) {
        controller_.Shake(card);
        Say(Text("speech.cannotPut", CardName(*card), pile_ + 1));
        return;
    }
    const int fromPile = from->id;
    if (controller_.PlayerMove(card, target)) {
        card_ = DeepestMovable(pile_);
        std::vector<std::string> parts{Text("speech.moved", CardName(*card), pile_ + 1)};
        // The source pile is looked at after the move, to announce the face-up card now on top.
        Stack* origin = PileAt(fromPile);
        if (origin && !origin->IsEmpty() && origin->GetTopCard()->isUp)
            parts.push_back(Text("speech.shows", fromPile + 1, CardName(*origin->GetTopCard())));
        Say(Join(parts));
    }
}

void TableKeys::Cancel() {
    if (pickedPile_ < 0) return;
    pickedPile_ = pickedCard_ = -1;
    Say(Text("speech.putBack"));
}

void TableKeys::Deal() {
    Game* g = controller_.currentGame;
    if (!g || !g->HasMainStacks()) return;
    // Counted before the deal: its cards leave the stock while they fly.
    int rows = 0;
    for (int id : g->GetMainStackIDs())
        if (Stack* s = PileAt(id); s && !s->IsEmpty()) ++rows;
    const int r = controller_.DealFromStock();
    if (r != 1) {
        Say(Text(r == -1 ? "speech.cannotDeal" : "speech.stockEmpty"));
        return;
    }
    // A deal uses up one stock pile: 5 piles with cards before it leave 4 to announce.
    rows = std::max(0, rows - 1);
    Say(Text("speech.dealt", rows));
    // The dealt cards may have changed what can move, so the focus settles again.
    card_ = DeepestMovable(pile_);
}

engine::Image* TableKeys::MakeFrame(const char* name, const char* colour) {
    engine::Node* layer = controller_.HintLayer();
    if (!layer) return nullptr;
    auto* f = layer->CreateChild<engine::Image>(name, "card_hint_frame");
    f->color = engine::Color::FromHtml(colour);
    // Keeps the frame from catching touches meant for the cards beneath it.
    f->raycastTarget = false;
    return f;
}

void TableKeys::PlaceFrame(engine::Image* frame, int pile, int index) {
    Stack* s = PileAt(pile);
    engine::Node* layer = controller_.HintLayer();
    if (!frame || !s || !layer) return;
    // Covers everything from the indexed card to the top one: vertical spans 100 to 240 and 160 to
    // 300 join into 100 to 300. Without a valid index it takes the top card, or the pile itself
    // when empty.
    engine::Rect r;
    if (index >= 0 && index < s->GetSize()) {
        engine::Rect a = engine::ScreenRectOf(*s->cardList[index]);
        engine::Rect b = engine::ScreenRectOf(*s->GetTopCard());
        const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
        const float x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
        r = {x0, y0, x1 - x0, y1 - y0};
    } else {
        r = s->IsEmpty() ? engine::ScreenRectOf(*s) : engine::ScreenRectOf(*s->GetTopCard());
    }
    // Corners into the layer's space: the frame then fits whatever the table's scale.
    const engine::Vec2 p0 = engine::ScreenToLocalOf(*layer, {r.x, r.y});
    const engine::Vec2 p1 = engine::ScreenToLocalOf(*layer, {r.x + r.width, r.y + r.height});
    const float margin = 8;
    frame->localPosition = {(p0.x + p1.x) * 0.5f, (p0.y + p1.y) * 0.5f, 0};
    // The conversion may flip an axis, hence the absolute values. The margin is a total per
    // dimension, so a width of 100 becomes 108.
    frame->size = {std::abs(p1.x - p0.x) + margin, std::abs(p1.y - p0.y) + margin};
    frame->SetActive(true);
}

void TableKeys::Update() {
    const bool show = focusShown_ && Playable();
    // A deal, an undo or a redo changes the piles under the focus: it settles
    // on the deepest movable card again once the table is still.
    if (Playable() && pile_ <= LastTableau() && !Movable(pile_, card_)) card_ = DeepestMovable(pile_);
    // Frames are made when first needed. If there was no hint layer the pointer stays null and the
    // next update tries again.
    if (!focusFrame_ && show) focusFrame_ = MakeFrame("KeyboardFocus", "#2FA8FF");
    if (!pickedFrame_ && show) pickedFrame_ = MakeFrame("KeyboardPicked", "#FF8A1F");
    if (focusFrame_) {
        if (show) PlaceFrame(focusFrame_, pile_, card_);
        else focusFrame_->SetActive(false);
    }
    if (pickedFrame_) {
        // The picked frame stays on the source run while the focus frame moves on to a
        // destination.
        if (show && pickedPile_ >= 0) PlaceFrame(pickedFrame_, pickedPile_, pickedCard_);
        else pickedFrame_->SetActive(false);
    }
}
