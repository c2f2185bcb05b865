#include "rules/RecordList.h"

#include <algorithm>
#include <functional>

#include "engine/core/Log.h"
#include "rules/Card.h"
#include "rules/Game.h"
#include "rules/ShareData.h"
#include "rules/Stack.h"

void RecordList::Add(const std::vector<Card*>& cards) {
    redo.clear();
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

namespace {

// Puts the entry's groups in descending order, each group keeping its cards'
// order, so that every pass of the undo takes the lowest group off the back:
// the whole undo is then linear in the size of the entry.
void OrderGroupsLowestLast(RecordList::Record& r) {
    const size_t n = r.cardList.size();
    if (std::is_sorted(r.moveOrder.begin(), r.moveOrder.end(), std::greater<int>())) return;
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&r](size_t a, size_t b) { return r.moveOrder[a] > r.moveOrder[b]; });
    RecordList::Record sorted;
    sorted.cardList.reserve(n);
    sorted.originsStackList.reserve(n);
    sorted.moveOrder.reserve(n);
    for (size_t i : order) {
        sorted.cardList.push_back(r.cardList[i]);
        sorted.originsStackList.push_back(r.originsStackList[i]);
        sorted.moveOrder.push_back(r.moveOrder[i]);
    }
    r.cardList = std::move(sorted.cardList);
    r.originsStackList = std::move(sorted.originsStackList);
    r.moveOrder = std::move(sorted.moveOrder);
}

}  // namespace

bool RecordList::Undo() {
    if (records.empty()) return false;
    OrderGroupsLowestLast(records.back());
    // Whether the entry involves the stock is fixed for the whole undo.
    undoAnimated_ = true;
    if (Game* game = ShareData::currentGame)
        for (Stack* s : records.back().originsStackList)
            if (s && game->MainStacksContain(s->id)) undoAnimated_ = false;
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
    // Undo() ordered the entry so that the lowest group is the last block.
    const int m = r.moveOrder.back();
    size_t start = r.moveOrder.size();
    while (start > 0 && r.moveOrder[start - 1] == m) --start;
    std::vector<Card*> movable;
    std::vector<Stack*> dests;
    for (size_t i = start; i < r.cardList.size(); ++i) {
        if (!r.originsStackList[i]) continue;  // a pile that no longer exists cannot take the card back
        movable.push_back(r.cardList[i]);
        dests.push_back(r.originsStackList[i]);
    }
    // Take the group out before moving, so a re-entrant undo sees a
    // consistent entry and every pass makes progress.
    r.cardList.resize(start);
    r.originsStackList.resize(start);
    r.moveOrder.resize(start);
    if (!movable.empty()) ShareData::MoveToStack(movable, dests, ShareData::OPTION_UNDO, undoAnimated_);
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

std::string RecordList::Fault(const RecordSaveData& d) const {
    const int cardCount = static_cast<int>(ShareData::cards.size());
    const int stackCount = static_cast<int>(ShareData::stacks.size());
    auto validCard = [&](int id) { return id >= 0 && id < cardCount && ShareData::cards[id]; };
    for (int id : d.cards)
        if (!validCard(id)) return "an entry names a card that does not exist";
    for (int id : d.flips)
        if (!validCard(id)) return "an entry names a card that does not exist";
    // An action's entry (a move or a deal with the runs it completes)
    // never holds more cards than the table; larger ones were never
    // written by the game and would only make the undo slow.
    if (d.cards.size() > static_cast<size_t>(cardCount) || d.flips.size() > static_cast<size_t>(cardCount) ||
        d.orders.size() > d.cards.size())
        return "an entry larger than the table";
    // An origin per card, each a pile of this table: anything else could not be undone.
    if (d.origins.size() != d.cards.size()) return "an entry without an origin per card";
    for (int id : d.origins)
        if (id < 0 || id >= stackCount || !ShareData::stacks[id]) return "an entry names a pile that does not exist";
    return {};
}

RecordList::Record RecordList::Build(const RecordSaveData& d) {
    Record r;
    for (size_t k = 0; k < d.cards.size(); ++k) {
        r.cardList.push_back(ShareData::cards[d.cards[k]]);
        r.originsStackList.push_back(ShareData::stacks[d.origins[k]]);
        r.moveOrder.push_back(k < d.orders.size() ? d.orders[k] : 0);
    }
    for (int id : d.flips) r.flipCards.push_back(ShareData::cards[id]);
    r.callback = [this] { HandleAfterUndo(); };
    return r;
}

bool RecordList::Load(const std::vector<RecordSaveData>& saved) {
    records.clear();
    for (const RecordSaveData& d : saved) {
        if (std::string why = Fault(d); !why.empty()) {
            engine::Log::Error("RecordList Load: the saved undo history cannot be used: ", why);
            return false;
        }
    }
    for (const RecordSaveData& d : saved) records.push_back(Build(d));
    return true;
}

bool RecordList::Append(const RecordSaveData& saved) {
    if (std::string why = Fault(saved); !why.empty()) {
        engine::Log::Error("RecordList Append: the entry cannot be used: ", why);
        return false;
    }
    records.push_back(Build(saved));
    return true;
}
