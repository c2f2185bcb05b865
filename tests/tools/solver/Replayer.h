// A plain table simulation for checking solver output: piles of card ids with
// face flags, written straight from the game rules and sharing nothing with
// the solver's compact position but the card encoding.
#pragma once

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "rules/CardEncoding.h"

namespace replay {

struct Card {
    int id = 0;
    bool up = false;
};

// All piles share one id range, and the back of a pile's vector is its top card. The constructor
// lays out the opening table, Play is the only public way to change it, and Won looks at the
// foundations.
class Table {
public:
    // dealOrder must hold a full deal, because MoveTop takes the top card without asking whether
    // there is one. The whole order goes onto the first stock pile, and every other pile is filled
    // from there.
    Table(int difficulty, const std::vector<int>& dealOrder)
        : brisko_(rules::IsBriskoDifficulty(difficulty)),
          shape_(brisko_ ? rules::BRISKO_SHAPE : rules::SPIDER_SHAPE),
          families_(rules::FamilyTableFor(difficulty, rules::INITIAL_FAMILY_TABLE)),
          piles_(static_cast<std::size_t>(shape_.stackCount)) {
        auto& dealPile = piles_[static_cast<std::size_t>(shape_.firstStockId)];
        for (int id : dealOrder) dealPile.push_back({id, false});
        const int tableau = shape_.lastTableauId + 1;
        for (int pass = 0; pass < shape_.openingPasses; ++pass) {
            for (int p = 0; p < tableau; ++p) MoveTop(shape_.firstStockId, p);
        }
        // The extra cards go to the first piles. Opening sizes of 6, 6, 6, 6 and then six times 5
        // are five passes over ten piles plus 4 extra cards.
        for (int p = 0; p < shape_.extraOpeningCards; ++p) MoveTop(shape_.firstStockId, p);
        // Stops above the first stock pile: that one is the deal pile, and the cards left in it
        // are its share.
        for (int s = shape_.firstStockId + shape_.stockCount - 1; s > shape_.firstStockId; --s) {
            for (int k = 0; k < tableau; ++k) MoveTop(shape_.firstStockId, s);
        }
        // Cards start face down, so this waits until the dealing is done and turns just the final
        // top of each tableau pile.
        for (int p = 0; p < tableau; ++p) Pile(p).back().up = true;
    }

    const std::vector<Card>& Pile(int id) const { return piles_[static_cast<std::size_t>(id)]; }
    int Rank(int id) const { return brisko_ ? rules::BriskoRankOf(id) : rules::SpiderRankOf(id); }
    // Cards whose slots map to the same number belong together in a run, even if their slots
    // differ.
    int Code(int id) const {
        return families_[static_cast<std::size_t>(brisko_ ? rules::BriskoSlotOf(id) : rules::SpiderSlotOf(id))];
    }

    // The size is enough: cards reach a foundation only through SendCompletedRuns, which moves a
    // whole checked run onto an empty one.
    bool Won() const {
        for (int f = 0; f < shape_.foundationCount; ++f) {
            if (static_cast<int>(Pile(shape_.firstFoundationId + f).size()) != shape_.runLength) return false;
        }
        return true;
    }

    // Plays one move text; the error text when it is not legal now.
    std::optional<std::string> Play(const std::string& text) {
        const auto colon = text.find(':');
        if (colon == std::string::npos) return "no ':' in " + text;
        const std::string kind = text.substr(0, colon);
        // "T:3-5-7" becomes 3, 5, 7: the cards of pile 3 from index 5 up to the top go onto pile
        // 7. A known letter with the wrong count of numbers ends in the error at the bottom, and a
        // piece that is no number makes std::stoi throw.
        std::vector<int> nums;
        std::stringstream in(text.substr(colon + 1));
        std::string piece;
        while (std::getline(in, piece, '-')) nums.push_back(std::stoi(piece));
        if (kind == "M" && nums.size() == 1) return Deal(nums[0]);
        if (kind == "T" && nums.size() == 3) return Transfer(nums[0], nums[1], nums[2]);
        return "not a move text: " + text;
    }

private:
    std::vector<Card>& Pile(int id) { return piles_[static_cast<std::size_t>(id)]; }
    bool IsTableau(int id) const { return id >= 0 && id <= shape_.lastTableauId; }

    // The face flag travels with the card, so stock cards land face down until TurnTop is called.
    void MoveTop(int from, int to) {
        Pile(to).push_back(Pile(from).back());
        Pile(from).pop_back();
    }

    void TurnTop(int p) {
        if (!Pile(p).empty()) Pile(p).back().up = true;
    }

    // Every check comes before the first change, so a refused move leaves the table as it was. The
    // index counts from the bottom of the pile, starting at 0.
    std::optional<std::string> Transfer(int from, int index, int to) {
        if (!IsTableau(from) || !IsTableau(to) || from == to) return "bad piles";
        auto& src = Pile(from);
        if (index < 0 || index >= static_cast<int>(src.size())) return "no card at that index";
        for (std::size_t i = static_cast<std::size_t>(index); i < src.size(); ++i) {
            if (!src[i].up) return "face-down card in the picked run";
            // The first picked card has no partner yet. From the second on, each card must share
            // the code of the card under it and be one rank lower, such as an 8 on a 9.
            if (i > static_cast<std::size_t>(index)) {
                const int lower = src[i - 1].id, upper = src[i].id;
                if (Code(lower) != Code(upper) || Rank(lower) != Rank(upper) + 1) return "not a run of one code";
            }
        }
        auto& dst = Pile(to);
        // An empty pile takes any run. Otherwise only the rank must fit; the codes are compared
        // inside the run but not with the destination.
        if (!dst.empty()) {
            if (!dst.back().up) return "destination top is face down";
            if (Rank(dst.back().id) != Rank(src[static_cast<std::size_t>(index)].id) + 1) return "rank does not fit";
        }
        // Copying before erasing works because from and to differ, so growing dst leaves the
        // iterators into src valid.
        dst.insert(dst.end(), src.begin() + index, src.end());
        src.erase(src.begin() + index, src.end());
        TurnTop(from);
        SendCompletedRuns();
        return std::nullopt;
    }

    // The stock piles have the last ids and are used from the highest down. Later hits overwrite
    // earlier ones, so highest ends as the last pile that still holds cards. Empty tableau piles
    // do not stop a deal.
    std::optional<std::string> Deal(int stock) {
        int highest = -1;
        for (int s = shape_.firstStockId; s < shape_.stackCount; ++s) {
            if (!Pile(s).empty()) highest = s;
        }
        if (highest < 0) return "stock is empty";
        if (stock != highest) return "deal names pile " + std::to_string(stock) + " but the game deals " + std::to_string(highest);
        for (int p = 0; p <= shape_.lastTableauId; ++p) MoveTop(stock, p);
        for (int p = 0; p <= shape_.lastTableauId; ++p) TurnTop(p);
        SendCompletedRuns();
        return std::nullopt;
    }

    // Sweeps the tableau until a sweep moves nothing, so one move can send off several runs, as a
    // deal that completes two piles does.
    void SendCompletedRuns() {
        for (bool again = true; again;) {
            again = false;
            for (int p = 0; p <= shape_.lastTableauId; ++p) {
                auto& pile = Pile(p);
                // A complete run has the lowest rank on top, so other piles are passed over
                // without a walk.
                if (pile.empty() || !pile.back().up || Rank(pile.back().id) != shape_.lowestRank) continue;
                const int n = static_cast<int>(pile.size());
                if (n < shape_.runLength) continue;
                bool complete = true;
                // Walks the top runLength cards only. With 15 cards and a run of 13 that is index
                // 2 to 14, and the card at 2 is not compared with the one below it, which is
                // outside the run.
                for (int i = n - shape_.runLength; i < n && complete; ++i) {
                    const auto& c = pile[static_cast<std::size_t>(i)];
                    if (!c.up) complete = false;
                    if (i > n - shape_.runLength) {
                        const int lower = pile[static_cast<std::size_t>(i - 1)].id;
                        if (Code(lower) != Code(c.id) || Rank(lower) != Rank(c.id) + 1) complete = false;
                    }
                }
                if (!complete) continue;
                int target = -1;
                for (int f = shape_.firstFoundationId; f < shape_.firstFoundationId + shape_.foundationCount; ++f) {
                    if (Pile(f).empty()) {
                        target = f;
                        break;
                    }
                }
                if (target < 0) continue;
                // The cards go over top first, so the lowest rank ends at the bottom of the
                // foundation.
                for (int k = 0; k < shape_.runLength; ++k) MoveTop(p, target);
                TurnTop(p);
                again = true;
            }
        }
    }

    // The order of these members matters: shape_ is initialised from brisko_, and piles_ is sized
    // from shape_.
    bool brisko_;
    rules::VariantShape shape_;
    std::array<int, 4> families_;
    std::vector<std::vector<Card>> piles_;
};

}  // namespace replay
