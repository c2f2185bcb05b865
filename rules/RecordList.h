// The undo history: one entry per player action, remembering which cards
// moved, where they came from, in which groups they go back, and which cards
// the action turned face up.
#pragma once

#include <functional>
#include <vector>

class Card;
class Stack;

struct RecordSaveData {
    std::vector<int> cards;
    std::vector<int> origins;
    std::vector<int> orders;
    std::vector<int> flips;
    bool operator==(const RecordSaveData&) const = default;
};

class RecordList {
public:
    struct Record {
        std::vector<Card*> cardList;
        std::vector<Stack*> originsStackList;
        std::vector<int> moveOrder;  // undo group per card; group 0 goes back first
        std::vector<Card*> flipCards;
        std::function<void()> callback;
        const std::vector<Card*>& GetCards() const { return cardList; }
        const std::vector<Stack*>& GetStacks() const { return originsStackList; }
    };

    void Add(const std::vector<Card*>& cards);
    void AddToLastEntry(const std::vector<Card*>& cards, const std::vector<Stack*>& origins);
    void AddFlip(Card* card);
    bool Undo();
    void UndoMore();
    bool HasMoreToUndo();
    void HandleAfterUndo();
    void Reset() { records.clear(); }
    std::vector<RecordSaveData> GetSaveData() const;
    bool Load(const std::vector<RecordSaveData>& saved);

    size_t Count() const { return records.size(); }
    std::vector<Record> records;  // oldest first

private:
    bool undoAnimated_ = true;  // the undo under way: false when its entry involves the stock
};
