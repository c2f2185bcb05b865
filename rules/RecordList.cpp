#include "rules/RecordList.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "rules/Card.h"
#include "rules/Game.h"
#include "rules/ShareData.h"
#include "rules/Stack.h"

void RecordList::Add(const std::vector<Card*>& cards) {
    Record r;
    for (Card* c : cards) {
        r.cardList.push_back(c);
        r.originsStackList.push_back(c->stack);
        r.moveOrder.push_back(0);
    }
    r.callback = [this] { HandleAfterUndo(); };
    records.push_back(std::move(r));
}

void RecordList::AddToLastEntry(const std::vector<Card*>& cards, const std::vector<Stack*>& origins) {
    if (records.empty()) {
        Record r;
        r.cardList = cards;
        r.originsStackList = origins;
        r.originsStackList.resize(cards.size(), nullptr);
        r.moveOrder.assign(cards.size(), 0);
        r.callback = [this] { HandleAfterUndo(); };
        records.push_back(std::move(r));
        return;
    }
    Record& last = records.back();
    for (int& g : last.moveOrder) ++g;
    std::vector<Stack*> o = origins;
    o.resize(cards.size(), nullptr);
    last.cardList.insert(last.cardList.begin(), cards.begin(), cards.end());
    last.originsStackList.insert(last.originsStackList.begin(), o.begin(), o.end());
    last.moveOrder.insert(last.moveOrder.begin(), cards.size(), 0);
}

void RecordList::AddFlip(Card* card) {
    if (records.empty()) return;
    records.back().flipCards.push_back(card);
}

bool RecordList::Undo() {
    if (records.empty()) return false;
    // Copies: the flips and the callback must outlive changes to the entry.
    std::vector<Card*> flips = records.back().flipCards;
    for (Card* c : flips) c->FlipWithAnim();
    auto callback = records.back().callback;
    if (callback) callback();
    else HandleAfterUndo();
    return true;
}

bool RecordList::HasMoreToUndo() {
    if (records.empty()) return false;
    if (!records.back().cardList.empty()) return true;
    records.pop_back();
    return false;
}

void RecordList::HandleAfterUndo() {
    while (HasMoreToUndo()) UndoMore();
}

void RecordList::UndoMore() {
    if (records.empty()) return;
    Record& r = records.back();
    if (r.moveOrder.empty()) return;
    int m = *std::min_element(r.moveOrder.begin(), r.moveOrder.end());
    std::vector<Card*> cards;
    std::vector<Stack*> origins;
    for (size_t i = 0; i < r.cardList.size(); ++i) {
        if (r.moveOrder[i] != m) continue;
        cards.push_back(r.cardList[i]);
        origins.push_back(r.originsStackList[i]);
    }
    bool anim = true;
    Game* game = ShareData::currentGame;
    for (Stack* s : r.originsStackList)
        if (game && s && game->MainStacksContain(s->id)) anim = false;
    // Take the group out before moving, so a re-entrant undo sees a
    // consistent entry and every pass makes progress.
    size_t n = cards.size();
    size_t keep = 0;
    for (size_t i = 0; i < r.cardList.size(); ++i) {
        if (r.moveOrder[i] == m) continue;
        r.cardList[keep] = r.cardList[i];
        r.originsStackList[keep] = r.originsStackList[i];
        r.moveOrder[keep] = r.moveOrder[i];
        ++keep;
    }
    r.cardList.resize(keep);
    r.originsStackList.resize(keep);
    r.moveOrder.resize(keep);
    std::vector<Card*> movable;
    std::vector<Stack*> dests;
    for (size_t i = 0; i < n; ++i) {
        if (!origins[i]) continue;  // a pile that no longer exists cannot take the card back
        movable.push_back(cards[i]);
        dests.push_back(origins[i]);
    }
    if (!movable.empty()) ShareData::MoveToStack(movable, dests, ShareData::OPTION_UNDO, anim);
}

std::vector<RecordSaveData> RecordList::GetSaveData() const {
    std::vector<RecordSaveData> out;
    out.reserve(records.size());
    for (const Record& r : records) {
        RecordSaveData d;
        for (Card* c : r.cardList) d.cards.push_back(c->Id);
        for (Stack* s : r.originsStackList) d.origins.push_back(s ? s->id : -1);
        d.orders = r.moveOrder;
        for (Card* c : r.flipCards) d.flips.push_back(c->Id);
        out.push_back(std::move(d));
    }
    return out;
}

bool RecordList::Load(const std::vector<RecordSaveData>& saved) {
    records.clear();
    const int cardCount = static_cast<int>(ShareData::cards.size());
    const int stackCount = static_cast<int>(ShareData::stacks.size());
    auto validCard = [&](int id) { return id >= 0 && id < cardCount && ShareData::cards[id]; };
    auto refuse = [](const char* why) {
        engine::Log::Error("RecordList Load: the saved undo history cannot be used: ", why);
        return false;
    };
    for (const RecordSaveData& d : saved) {
        for (int id : d.cards)
            if (!validCard(id)) return refuse("an entry names a card that does not exist");
        for (int id : d.flips)
            if (!validCard(id)) return refuse("an entry names a card that does not exist");
        // An origin per card, each a pile of this table: anything else could not be undone.
        if (d.origins.size() != d.cards.size()) return refuse("an entry without an origin per card");
        for (int id : d.origins)
            if (id < 0 || id >= stackCount || !ShareData::stacks[id]) return refuse("an entry names a pile that does not exist");
    }
    for (const RecordSaveData& d : saved) {
        Record r;
        for (size_t k = 0; k < d.cards.size(); ++k) {
            r.cardList.push_back(ShareData::cards[d.cards[k]]);
            r.originsStackList.push_back(ShareData::stacks[d.origins[k]]);
            r.moveOrder.push_back(k < d.orders.size() ? d.orders[k] : 0);
        }
        for (int id : d.flips) r.flipCards.push_back(ShareData::cards[id]);
        r.callback = [this] { HandleAfterUndo(); };
        records.push_back(std::move(r));
    }
    return true;
}
