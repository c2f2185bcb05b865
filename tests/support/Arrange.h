// Lays out the live table by hand for a test. Each entry is a card id;
// negative ids stand for face-down cards (-(id + 1)). Every other card is
// taken off the table and hidden.
#pragma once

#include <utility>
#include <vector>

#include "rules/Card.h"
#include "rules/ShareData.h"
#include "rules/Stack.h"

namespace testing_support {

inline int Down(int id) { return -id - 1; }

inline void ArrangeTable(const std::vector<std::pair<int, std::vector<int>>>& piles) {
    for (Stack* s : ShareData::stacks) s->Reset();
    for (Card* c : ShareData::cards) {
        c->stack = nullptr;
        c->SetActive(false);
    }
    for (auto& [pileId, ids] : piles) {
        Stack* s = ShareData::stacks[pileId];
        for (int code : ids) {
            bool up = code >= 0;
            Card* c = ShareData::cards[up ? code : -code - 1];
            c->SetActive(true);
            s->AddCard(c);
            c->Flip(up, false);
        }
    }
    ShareData::UpdateStackSpacing(true);
}

// Spider id of a card by colour slot (0..3, add 52 for the second deck) and rank.
inline int SpiderId(int slot, int rank, int deck = 0) { return deck * 52 + slot * 13 + (rank - 1); }
inline int BriskoId(int slot, int rank, int copy = 0) { return slot * 12 + copy * 6 + (rank - 8); }

}  // namespace testing_support
