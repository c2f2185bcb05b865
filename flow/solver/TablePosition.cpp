/*
 * Translates the table held in ShareData into a position the solver can search, and the solver's
 * moves back into records the table can play. The read goes through the tableau, the stock and
 * then the foundations, and stops at the first thing that does not fit, giving a reason and no
 * position. Foundation cards are only counted, while those on the tableau and in the stock are
 * checked one by one.
 */
#include "flow/solver/TablePosition.h"

#include "rules/Card.h"
#include "rules/CardEncoding.h"
#include "rules/Game.h"
#include "rules/ShareData.h"
#include "rules/Stack.h"

namespace {

std::optional<solver::Position> Refuse(std::string* why, const std::string& reason) {
    if (why) *why = reason;
    return std::nullopt;
}

}  // namespace

std::optional<solver::Position> PositionOfTable(std::string* why) {
    Game* game = ShareData::currentGame;
    if (!game) return Refuse(why, "no table");
    const int difficulty = ShareData::GetGameDifficulty();
    // The variant is built from the difficulty alone, so the number must be one the solver knows
    // and must belong to the same kind of game as the one on the table.
    if (!solver::IsSupportedDifficulty(difficulty) || rules::IsBriskoDifficulty(difficulty) != game->IsBrisko()) {
        return Refuse(why, "difficulty " + std::to_string(difficulty) + " does not fit the table");
    }
    const solver::Variant variant = solver::VariantFor(difficulty);
    const auto& shape = variant.shape;
    // The loops below use the shape's pile ids as indexes into ShareData::stacks without further
    // range checks, so the counts have to agree first.
    if (static_cast<int>(ShareData::stacks.size()) != shape.stackCount) return Refuse(why, "the table has other piles");

    solver::Position pos;
    pos.difficulty = difficulty;
    // Brisko deals onto empty piles whatever the setting says.
    pos.noDealOnEmpty = !game->IsBrisko() && ShareData::IsRestrictedDeal();
    // Returns the card's id, or -1 with the reason in `problem`; accepted ids are never negative,
    // so the two cannot be confused.
    auto readCard = [&](const Card* c, std::string& problem) {
        if (c == nullptr || c->GetState() != Card::State::Idle) {
            problem = "cards are moving";
            return -1;
        }
        // The solver's colour codes come from the difficulty; a card coloured
        // otherwise would make its lines wrong.
        if (c->Id < 0 || c->Id >= shape.cardCount || c->Rank != variant.RankOf(c->Id) ||
            c->Color != variant.CodeOf(c->Id)) {
            problem = "card " + std::to_string(c->Id) + " is not the card the deal encodes";
            return -1;
        }
        return c->Id;
    };
    std::string problem;
    for (int p = 0; p <= shape.lastTableauId; ++p) {
        const Stack* stack = ShareData::stacks[static_cast<std::size_t>(p)];
        std::vector<int> ids;
        int down = 0;
        bool seenUp = false;
        for (const Card* c : stack->cardList) {
            const int id = readCard(c, problem);
            if (id < 0) return Refuse(why, problem);
            if (c->IsUp()) {
                seenUp = true;
            } else if (seenUp) {
                // A position keeps only the number of face-down cards per pile, so these must form
                // one block at the bottom. Down, down, up, up gives 2; down, up, down cannot be
                // expressed.
                return Refuse(why, "a face-down card lies on a face-up one on pile " + std::to_string(p));
            } else {
                ++down;
            }
            ids.push_back(id);
        }
        if (!ids.empty() && down == static_cast<int>(ids.size())) {
            return Refuse(why, "pile " + std::to_string(p) + " has no face-up card");
        }
        // Empty piles are pushed too, with a count of 0, so an index in piles and faceDown is the
        // tableau pile's id.
        pos.piles.push_back(std::move(ids));
        pos.faceDown.push_back(down);
    }
    // The stock deals from the highest pile that still holds cards.
    for (int id = shape.firstStockId + shape.stockCount - 1; id >= shape.firstStockId; --id) {
        const Stack* stack = ShareData::stacks[static_cast<std::size_t>(id)];
        if (stack->IsEmpty()) continue;
        solver::Position::StockPile pile;
        pile.id = id;
        for (const Card* c : stack->cardList) {
            const int cid = readCard(c, problem);
            if (cid < 0) return Refuse(why, problem);
            pile.cards.push_back(cid);
        }
        pos.stock.push_back(std::move(pile));
    }
    int onFoundations = 0;
    for (int f = 0; f < shape.foundationCount; ++f) {
        onFoundations += ShareData::stacks[static_cast<std::size_t>(shape.firstFoundationId + f)]->GetSize();
    }
    // Only whole runs can be counted as completed. With a runLength of 13, 26 cards give 2, while
    // 20 leave a remainder and the table is refused until the rest arrive.
    if (onFoundations % shape.runLength != 0) return Refuse(why, "a run is on its way to the foundations");
    pos.completed = onFoundations / shape.runLength;
    if (const auto err = solver::CheckPosition(variant, pos); !err.empty()) return Refuse(why, err);
    return pos;
}

MoveRecord RecordOfMove(const solver::Move& move) {
    MoveRecord r;
    if (move.kind == solver::Move::Kind::Deal) {
        r.type = MoveRecord::DealCard;
        // A deal needs only its stock pile; the other fields keep the defaults of MoveRecord.
        r.fromStackId = move.from;
    } else {
        r.type = MoveRecord::MoveCard;
        r.fromStackId = move.from;
        r.fromStackIndex = move.index;
        r.toStackId = move.to;
    }
    return r;
}

std::vector<MoveRecord> RecordsOfLine(const std::vector<solver::Move>& moves) {
    std::vector<MoveRecord> out;
    out.reserve(moves.size());
    for (const auto& m : moves) out.push_back(RecordOfMove(m));
    return out;
}
