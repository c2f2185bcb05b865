// The undo history: one entry per player action, remembering which cards
// moved, where they came from, in which groups they go back, and which cards
// the action turned face up.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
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

// What one undo took back, for redo: the table as it stood before the undo
// (every pile's card ids bottom first, every card's save state, the score
// figures) and the history entry the undo consumed.
struct RedoSaveData {
    std::vector<std::vector<int>> stacks;
    std::vector<int> cardState;
    RecordSaveData record;
    int score = 0;
    int step = 0;
    std::int64_t time = 0;
    bool operator==(const RedoSaveData&) const = default;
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
    // A new deal or a win forgets what could be redone as well.
    void Reset() {
        records.clear();
        redo.clear();
    }
    std::vector<RecordSaveData> GetSaveData() const;
    bool Load(const std::vector<RecordSaveData>& saved);
    // Puts a saved entry back as the newest one; false (and nothing added)
    // when it names cards or piles this table lacks.
    bool Append(const RecordSaveData& saved);

    size_t Count() const { return records.size(); }
    std::vector<Record> records;  // oldest first
    // What undo took back, newest last; any new entry (a move, a deal) empties it.
    std::vector<RedoSaveData> redo;

private:
    std::string Fault(const RecordSaveData& d) const;  // empty when the entry fits this table
    Record Build(const RecordSaveData& d);
    bool undoAnimated_ = true;  // the undo under way: false when its entry involves the stock
};
