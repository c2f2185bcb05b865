/*
 * Plays Spider on the piles and cards listed in ShareData: it lays out and deals the table,
 * decides which cards may be lifted and placed, clears finished runs, scores, checks saved tables
 * and finds hints. Dealing and clearing run as routines over several frames, with isAutoPlay
 * raised before they start and lowered when they end. A stock deal and a cleared run finish by
 * posting Game_Card_Move, and TestAfterMove is the check that looks for finished runs. The rules
 * take their pile ranges from shape_, while the layout and the opening deal are written for ten
 * tableau piles, eight foundations and five stock piles.
 */
#include "rules/Spider.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "engine/core/Log.h"
#include "player/EventManager.h"
#include "player/MsgType.h"
#include "player/ThemeStyle.h"
#include "rules/Card.h"
#include "rules/CardEncoding.h"
#include "rules/GameScore.h"
#include "rules/RecordList.h"
#include "rules/ShareData.h"
#include "rules/Stack.h"
#include "present/sound/SoundManager.h"

using engine::WaitSeconds;

namespace {
constexpr Spider::Shape kClassic = Spider::ShapeOf(rules::SPIDER_SHAPE);
// The constructor and the opening deal use the class constants and the rules use the shape, so
// both must describe the same table; a mismatch stops the build here.
static_assert(kClassic.lastFoundation == Spider::LAST_FOUNDATION && kClassic.lastStock == Spider::LAST_STOCK);

std::vector<int> PileRange(int first, int last) {
    std::vector<int> ids;
    for (int id = first; id <= last; ++id) ids.push_back(id);
    return ids;
}
}

// Registers the counts and pile ranges of the classic table. The constructor taking a shape and
// timing makes none of these calls, so a variant built through it has to make its own.
Spider::Spider() : Spider(kClassic, TIMING) {
    SetNumberOfDecks(CARD_COUNT);
    SetNumberOfStacks(STACK_COUNT);
    SetTableauStackIDs(PileRange(0, LAST_TABLEAU));
    SetFoundationStackIDs(PileRange(FIRST_FOUNDATION, LAST_FOUNDATION));
    SetMainStackIDs(PileRange(FIRST_STOCK, LAST_STOCK));
}

Spider::Spider(const Shape& shape, const Timing& timing) : shape_(shape), timing_(timing) {}

// The order of the values matters: SetStacks unpacks them by position as width, height, top,
// offset, card width and card height.
Spider::TableFrame Spider::FrameOf(bool isLandscape) {
    return {ShareData::GetGameTableWidth(isLandscape), ShareData::GetGameTableHeight(isLandscape),
            GetTopMenuHeight(isLandscape), ShareData::LAYOUT_OFFSET, Card::width, Card::height};
}

void Spider::PlacePile(int id, int x, int y) const {
    if (Stack* s = Pile(id)) s->localPosition = {static_cast<float>(x), static_cast<float>(y), 0};
}

// Gives null for an id outside the list as well as for an empty slot, so loops may ask for piles
// that a table lacks.
Stack* Spider::Pile(int id) const {
    return id >= 0 && id < static_cast<int>(ShareData::stacks.size()) ? ShareData::stacks[id] : nullptr;
}

int Spider::ColourOfId(int id) const { return ColourOf(rules::SpiderSlotOf(id)); }
int Spider::RankOfId(int id) const { return rules::SpiderRankOf(id); }

// Fills lists that must already have their final size. Every pile and card is stored at the index
// equal to its id, which Pile and the id-based loops depend on. Cards start inactive.
void Spider::InitCardAndStack(engine::Node* parent) {
    for (int i = 0; i < static_cast<int>(ShareData::stacks.size()); ++i) {
        Stack* s = Stack::Create(parent);
        s->SetId(i);
        ShareData::stacks[i] = s;
    }
    int style = ThemeStyle::CurrentCardStyle();
    for (int id = 0; id < static_cast<int>(ShareData::cards.size()); ++id) {
        Card* c = Card::Create(parent);
        c->SetActive(false);
        c->Set(id, RankOfId(id), ColourOfId(id), style);
        ShareData::cards[id] = c;
    }
}

void Spider::LoadCards() { ApplyFamilies(); }

// Sets the families for the saved difficulty before recolouring the cards. A difficulty this
// variant does not use leaves the families as they were, but the cards are still reset and
// recoloured.
void Spider::ApplyFamilies() {
    int difficulty = ShareData::GetGameDifficulty();
    if (UsesDifficulty(difficulty)) {
        auto table = rules::FamilyTableFor(difficulty, cardDrawablesOrder);
        SetCardFamilies(table[0], table[1], table[2], table[3]);
    }
    for (Card* c : ShareData::cards) {
        if (!c) continue;
        c->Reset();
        c->SetColor(ColourOfId(c->Id));
    }
}

// ---- layout ----

void Spider::SetStacks(bool isLandscape) {
    SetUpCardWidth(isLandscape, 11, 14);
    // Taken after the card width is set up, because the frame copies the card size.
    const auto [tw, th, top, off, W, H] = FrameOf(isLandscape);
    const bool left = ShareData::IsLeftHand();
    if (!isLandscape) {
        const int s = SetUpHorizontalSpacing(false, 10, 11);
        const int y0 = th / 2 - top - off - H / 2;
        // The stock fans out in steps of a third of a card. With a 720 wide table and 60 wide
        // cards, the right-hand centres run from 230 to 310 and the left-hand ones from -300 to
        // -220.
        const int x1 = left ? W - tw / 2 : tw / 2 - W / 2 - (5 * W) / 3;
        for (int k = 0; k < 5; ++k) PlacePile(FIRST_STOCK + k, x1 + (W * k) / 3, y0);
        for (int k = 0; k < 8; ++k) {
            int x = left ? tw / 2 - W - (W / 3) * (7 - k) : W - tw / 2 + (W / 3) * k;
            PlacePile(10 + k, x, y0);
        }
        const int ty = static_cast<int>(y0 - 1.3 * H);
        // Centres the ten piles: with cards 60 wide and a spacing of 5, the first centre is 30 -
        // 322 = -292 and the last is 293.
        for (int j = 0; j < 10; ++j) PlacePile(j, W / 2 + (W + s) * j - (5 * W + 4 * s + s / 2), ty);
    } else {
        const int s = SetUpHorizontalSpacing(true, 12, 13);
        const int yt = th / 2 - top - H / 2;
        const int xc = left ? off + W / 2 - tw / 2 : tw / 2 - off - W / 2;
        for (int k = 0; k < 5; ++k) PlacePile(FIRST_STOCK + k, xc, -2 * (H / 3) - (H / 8) * k);
        for (int k = 0; k < 8; ++k) PlacePile(10 + k, xc, yt - (H / 7) * k - off);
        for (int j = 0; j < 10; ++j) {
            // Leaves the column's side free. With cards 60 wide, spacing 5 and offset 15, the
            // centres run from -335 to 250, or from -250 to 335 when the column is on the left.
            int x = left ? (off + 4 * s + 5 * W) + (W + s) * (j - 9) : -(off + 4 * s + 5 * W) + (W + s) * j;
            PlacePile(j, x, yt);
        }
    }
    for (Stack* st : ShareData::stacks)
        if (st) st->SetBgImageActive(st->id <= LAST_TABLEAU);
}

// ---- opening deal ----

void Spider::DealCards() {
    LoadCards();
    // Raised before the routine starts and lowered at its very end, so the flag covers the whole
    // deal.
    isAutoPlay = true;
    StartRoutine(DealCardsActionNew());
}

// Deals 54 cards to the tableau and ten to each stock pile above the first; what is left stays on
// the main pile. Nothing is added to the undo history and no move message is posted.
engine::Routine Spider::DealCardsActionNew() {
    for (int id = 10; id >= 0; --id)
        if (Stack* s = Pile(id)) s->SetAsLastSibling();
    Stack* deal = GetMainStack();
    // Does nothing once the main pile is empty, so a short pack simply ends the deal early.
    auto dealOne = [deal](Stack* to, double seconds) {
        Card* c = deal->GetTopCard();
        if (!c) return;
        c->RemoveFromCurrentStack();
        to->AddCardWithAnim(c, nullptr, seconds);
    };
    for (int pass = 0; pass < 5; ++pass)
        for (int j = 0; j <= LAST_TABLEAU; ++j) {
            dealOne(Pile(j), timing_.dealMove);
            co_await WaitSeconds{timing_.dealPause};
        }
    // Five rounds of ten and these four make 54 cards: piles 0 to 3 hold six each, the others
    // five.
    for (int j = 0; j < 4; ++j) {
        dealOne(Pile(j), timing_.dealMove);
        co_await WaitSeconds{timing_.dealPause};
    }
    // There is no pause inside this loop, so all forty cards set off together.
    for (int stockId = LAST_STOCK; stockId > FIRST_STOCK; --stockId)
        for (int k = 0; k < 10; ++k) dealOne(Pile(stockId), timing_.dealMove);
    co_await WaitSeconds{timing_.dealBeforeTurn};
    // Turning waits until every pile is complete; a card turned earlier could be covered by the
    // next round and lie face up inside the pile.
    for (int j = 0; j <= LAST_TABLEAU; ++j)
        if (Card* top = Pile(j)->GetTopCard()) top->Flip(true, true);
    co_await WaitSeconds{timing_.dealAfterTurn};
    ShareData::UpdateStackSpacing(false);
    isAutoPlay = false;
}

// ---- rules ----

bool Spider::AddCardToMovementGameTest(Card* card) {
    if (!card || !card->stack || card->stack->id > shape_.lastTableau) return false;
    return TestCardsUpToTop(card->stack, card->GetIndexOnStack(), PlayMode::SAME_FAMILY);
}

// Placing is looser than lifting: the family does not matter, only the descending order. Piles
// from the first foundation on are refused, because cards reach those through the routines.
bool Spider::CardTest(Stack* stack, Card* card) {
    if (!stack || stack->id >= shape_.firstFoundation) return false;
    return CanCardBePlaced(stack, card, PlayMode::DOESNT_MATTER, PlayMode3::DESCENDING);
}

// Picks the destination for a double tap. Piles topped by the same colour come first and the
// longest ordered run wins, then a pile topped by another colour, and an empty pile last.
Stack* Spider::DoubleTapTest(Card* card) {
    if (!card) return nullptr;
    std::deque<Stack*> candidates;
    // Walking down while pushing to both ends leaves same-colour piles in rising id order at the
    // front and the others in falling order behind them.
    for (int id = shape_.lastTableau; id >= 0; --id) {
        Stack* s = Pile(id);
        if (!s || s == card->stack || s->IsEmpty() || !card->Test(s)) continue;
        if (s->GetTopCard()->Color == card->Color) candidates.push_front(s);
        else candidates.push_back(s);
    }
    Stack* taken = nullptr;
    int best = -1;
    for (Stack* s : candidates) {
        if (s->GetTopCard()->Color == card->Color) {
            int run = s->GetOrderedCardSize();
            // The strict comparison gives ties to the lowest id: runs of 3 on pile 2 and 5 on pile
            // 7 choose 7, equal runs choose 2.
            if (run > best) {
                best = run;
                taken = s;
            }
        } else {
            // Same-colour piles all come earlier in the list, so the first other pile ends the
            // search. With only other colours on piles 2 and 7, pile 7 is taken.
            if (!taken) taken = s;
            break;
        }
    }
    if (taken) return taken;
    for (int id = 0; id <= shape_.lastTableau; ++id) {
        Stack* s = Pile(id);
        if (s && s->IsEmpty() && card->Test(s)) return s;
    }
    return nullptr;
}

// Stock piles are used from the highest id down, so the first one is dealt last.
Stack* Spider::NextStockPile() const {
    for (int id = shape_.lastStock; id >= shape_.firstStock; --id)
        if (Stack* s = Pile(id); s && !s->IsEmpty()) return s;
    return nullptr;
}

// Returns -1 when the restricted deal setting forbids dealing onto an empty tableau pile, 0 when
// the stock is used up and 1 when a deal has started.
int Spider::OnMainStackTouch() {
    if (ShareData::IsRestrictedDeal())
        for (int id = 0; id <= shape_.lastTableau; ++id)
            if (Pile(id)->IsEmpty()) return -1;
    return DealFromStock();
}

int Spider::DealFromStock() {
    Stack* from = NextStockPile();
    if (!from) return 0;
    isAutoPlay = true;
    StartRoutine(StartMainStackAction(from->id));
    return 1;
}

// Deals the top card of the stock pile to each tableau pile in turn, then turns the tops face up.
engine::Routine Spider::StartMainStackAction(int stackID) {
    for (int id = shape_.lastTableau; id >= 0; --id) Pile(id)->SetAsLastSibling();
    Stack* stock = Pile(stackID);
    const int count = shape_.lastTableau + 1;
    std::vector<Card*> dealt;
    // Collects the row before any card moves and records it as one entry, so that one undo covers
    // the whole deal. The list runs bottom first while dealing takes from the top, so its last
    // card is the one that goes to pile 0. The lower bound of 0 covers a stock pile holding less
    // than a full row.
    for (int k = std::max(0, stock->GetSize() - count); k < stock->GetSize(); ++k) dealt.push_back(stock->cardList[k]);
    if (ShareData::recordList) ShareData::recordList->Add(dealt);
    for (int j = 0; j < count; ++j) {
        Card* c = stock->GetTopCard();
        if (!c) break;
        c->RemoveFromCurrentStack();
        Pile(j)->AddCardWithAnim(c, nullptr, timing_.stockMove);
        co_await WaitSeconds{timing_.stockPause};
    }
    co_await WaitSeconds{timing_.stockBeforeTurn};
    for (int j = 0; j < count; ++j)
        if (Card* top = Pile(j)->GetTopCard()) top->Flip(true, true);
    co_await WaitSeconds{timing_.stockAfterTurn};
    ShareData::UpdateStackSpacing(true);
    // Cleared before the message: the after-move handler may start a run
    // transfer, which must keep the flag raised until it ends.
    isAutoPlay = false;
    EventManager::Instance().PostMessage(MsgType::Game_Card_Move);
}

Stack* Spider::FirstEmptyFoundation() const {
    for (int id = shape_.firstFoundation; id <= shape_.lastFoundation; ++id)
        if (Stack* s = Pile(id); s && s->IsEmpty()) return s;
    return nullptr;
}

void Spider::TestAfterMove() { FindCompletedRuns(); }

// Looks on every tableau pile for a face-up king from which a single-family run reaches the top,
// and sends it to a free foundation. With two cards face down under a full run from king to ace,
// firstUp and king are both 2 and the thirteen cards from there leave.
void Spider::FindCompletedRuns() {
    for (int id = 0; id <= shape_.lastTableau; ++id) {
        Stack* pile = Pile(id);
        if (!pile || pile->IsEmpty()) continue;
        // A finished run ends in the lowest rank, so any other top card rules the pile out before
        // the slower search.
        if (pile->GetTopCard()->Rank != shape_.lowRank) continue;
        int firstUp = pile->GetFirstUpCardPos();
        if (firstUp < 0) continue;
        int king = -1;
        for (int i = firstUp; i < pile->GetSize(); ++i)
            if (pile->cardList[i]->Rank == rules::KING && TestCardsUpToTop(pile, i, PlayMode::SAME_FAMILY)) {
                king = i;
                break;
            }
        if (king < 0) continue;
        Stack* foundation = FirstEmptyFoundation();
        if (!foundation) {
            engine::Log::Error("TestAfterMove: no empty foundation for the run on pile ", id);
            continue;
        }
        isAutoPlay = true;
        std::vector<Card*> run(pile->cardList.begin() + king, pile->cardList.end());
        // The run joins the entry of the action that completed it, so undoing that action also
        // brings the run back. It is copied and recorded while it still lies on the pile.
        std::vector<Stack*> origins(run.size(), pile);
        if (ShareData::recordList) ShareData::recordList->AddToLastEntry(run, origins);
        // The pile itself is passed as the destination; equal origin and destination is the case
        // AddPointsToScore pays ten points a card for.
        if (ShareData::gameScore) ShareData::gameScore->Move(run, origins);
        // The top card has to leave first, so the run travels reversed and the king ends up on top
        // of the foundation.
        std::vector<Card*> aceFirst(run.rbegin(), run.rend());
        TrackRunToFoundation(StartRoutine(FoundationRoutine(aceFirst, foundation, pile)), aceFirst, foundation);
    }
}

engine::Routine Spider::FoundationRoutine(std::vector<Card*> cards, Stack* foundationStack, Stack* currentStack) {
    return StartFoundationStackAction(std::move(cards), foundationStack, currentStack);
}

// Moves a finished run card by card. The cards are taken by value because the routine outlives the
// caller's local list.
engine::Routine Spider::StartFoundationStackAction(std::vector<Card*> cards, Stack* foundationStack,
                                                   Stack* currentStack) {
    currentStack->SetAsLastSibling();
    foundationStack->SetAsLastSibling();
    for (size_t i = 0; i < cards.size(); ++i) {
        Card* c = cards[i];
        if (c->shadow) c->shadow->SetActive(false);
        c->RemoveFromCurrentStack();
        // Each card's move time grows by runMoveStep with its position in the run.
        foundationStack->AddCardWithAnim(c, nullptr, timing_.runMove + timing_.runMoveStep * static_cast<double>(i));
        co_await WaitSeconds{timing_.runPause};
    }
    // Only now is the card that lay under the run on top; it is turned if it was face down, and an
    // emptied pile has none.
    if (Card* top = currentStack->GetTopCard(); top && !top->isUp) top->FlipWithAnim();
    for (int id = shape_.firstFoundation; id <= shape_.lastFoundation; ++id) Pile(id)->SetAsLastSibling();
    co_await WaitSeconds{timing_.runAfter};
    ShareData::UpdateStackSpacing(true);
    // Lowered before the message, as in the stock deal, because handling it may start another
    // transfer that raises the flag again.
    isAutoPlay = false;
    SoundManager::Instance().PlaySound(SoundRes::cardbacksite);
    EventManager::Instance().PostMessage(MsgType::Game_Card_Move);
}

// Won when every foundation holds exactly one full run; a missing pile counts as not won. The
// developer switch wins at once.
bool Spider::WinTest() {
    if (ShareData::IsDeveloperWin()) return true;
    for (int id = shape_.firstFoundation; id <= shape_.lastFoundation; ++id) {
        Stack* s = Pile(id);
        if (!s || s->GetSize() != shape_.runLength) return false;
    }
    return true;
}

// Pays ten points for each card whose origin equals its destination, plus a flat 130 per call if
// any card lands on a foundation. A thirteen-card run passed with its own pile as destination
// gives 130; a move between two tableau piles gives 0. The shortest list sets how many cards are
// looked at.
int Spider::AddPointsToScore(const std::vector<Card*>& cards, const std::vector<int>& originIDs,
                             const std::vector<int>& destinationIDs, bool) {
    int points = 0;
    bool toFoundation = false;
    for (size_t i = 0; i < cards.size() && i < originIDs.size() && i < destinationIDs.size(); ++i) {
        if (destinationIDs[i] == originIDs[i]) points += 10;
        if (destinationIDs[i] >= shape_.firstFoundation && destinationIDs[i] <= shape_.lastFoundation) toFoundation = true;
    }
    return points + (toFoundation ? 130 : 0);
}

// ---- saved tables ----

// Face-down cards only leave the tableau (turned up, or moved once up), so a
// pile never holds more of them than the opening deal gave it, and always
// under its face-up cards. Stock piles hold face-down cards, at most one
// deal's worth; a foundation holds at most one completed run, face up.
std::string Spider::SavedTableFault(const std::vector<std::vector<int>>& piles, const std::vector<int>& faces) const {
    const int cardCount = static_cast<int>(faces.size());
    int dealtToTableau = 0;
    for (int id = 0; id <= shape_.lastTableau; ++id) dealtToTableau += DealtToPile(id);
    // With 104 cards, 54 of them dealt to the tableau, each of the five stock piles may hold (104
    // - 54) / 5 = 10.
    const int stockSize = (cardCount - dealtToTableau) / (shape_.lastStock - shape_.firstStock + 1);
    // An id outside the list reads as -1 instead of reaching past its end.
    auto face = [&](int card) { return card >= 0 && card < cardCount ? faces[card] : -1; };
    for (int id = 0; id < static_cast<int>(piles.size()); ++id) {
        const std::vector<int>& pile = piles[id];
        const std::string where = "pile " + std::to_string(id) + " ";
        for (int card : pile)
            if (face(card) != Card::FACED_DOWN && face(card) != Card::FACED_UP) return where + "holds a hidden card";
        if (id <= shape_.lastTableau) {
            size_t down = 0;
            while (down < pile.size() && face(pile[down]) == Card::FACED_DOWN) ++down;
            for (size_t k = down; k < pile.size(); ++k)
                if (face(pile[k]) != Card::FACED_UP) return where + "has a face-down card above a face-up one";
            if (!pile.empty() && down == pile.size()) return where + "has a face-down top card";
            // One less than the dealt count, because the opening deal turns the top card: a pile
            // dealt six cards can hold at most five face down.
            if (static_cast<int>(down) > DealtToPile(id) - 1) return where + "has more face-down cards than a deal gives it";
        } else if (id >= shape_.firstFoundation && id <= shape_.lastFoundation) {
            if (static_cast<int>(pile.size()) > shape_.runLength) return where + "holds more than one run";
            for (int card : pile)
                if (face(card) != Card::FACED_UP) return where + "holds a face-down card";
        } else if (id >= shape_.firstStock && id <= shape_.lastStock) {
            if (static_cast<int>(pile.size()) > stockSize) return where + "holds more than one deal";
            for (int card : pile)
                if (face(card) != Card::FACED_DOWN) return where + "holds a face-up card";
        } else if (!pile.empty()) {
            return where + "is not a pile of this table";
        }
    }
    return {};
}

// ---- hints ----

MaybeCardAndStack Spider::HintTest() {
    const int last = shape_.lastTableau;
    for (int i = 0; i <= last; ++i) {
        Stack* src = Pile(i);
        if (!src || src->IsEmpty()) continue;
        int firstUp = src->GetFirstUpCardPos();
        if (firstUp < 0) continue;
        for (int index = firstUp; index < src->GetSize(); ++index) {
            Card* c = src->cardList[index];
            if (!TestCardsUpToTop(src, index, PlayMode::SAME_FAMILY)) continue;
            Card* under = index > 0 ? src->cardList[index - 1] : nullptr;
            // A card already lying on the next higher rank gains nothing from another card of a
            // different colour, so it is offered only a top of its own colour.
            bool inSequence = under && under->isUp && under->Rank == c->Rank + 1;
            Stack* chosen = nullptr;
            for (int j = 0; j <= last; ++j) {
                if (j == i) continue;
                Stack* dst = Pile(j);
                if (!dst || dst->IsEmpty() || !c->Test(dst)) continue;
                Card* top = dst->GetTopCard();
                if (inSequence && top->Color != c->Color) continue;
                if (SameCardOnOtherStack(c, dst, PlayMode2::SAME_VALUE_AND_FAMILY)) continue;
                // Moving a whole pile onto another colour is not suggested.
                if (index == 0 && top->Rank == c->Rank + 1 && top->Color != c->Color) continue;
                // The first target stands unless a later one matches the card's colour and the
                // chosen one does not. With a mismatched eight on pile 2 and a matching one on
                // pile 6, a seven is sent to pile 6.
                if (chosen && (top->Color == chosen->GetTopCard()->Color || top->Color != c->Color)) continue;
                chosen = dst;
            }
            if (chosen) return CardAndStack(c, chosen);
        }
    }
    auto empty = FindBestSequenceToMoveToEmptyStack(PlayMode::SAME_FAMILY);
    if (empty) engine::Log::Debug("Hint move empty stack : ", empty->ToString());
    return empty;
}

// Offers the longest run for the empty pile with the highest id; equal lengths go to the lowest
// source pile. Without an empty pile there is no suggestion.
MaybeCardAndStack Spider::FindBestSequenceToMoveToEmptyStack(PlayMode playMode) {
    const int last = shape_.lastTableau;
    Stack* e = nullptr;
    for (int id = last; id >= 0; --id)
        if (Pile(id) && Pile(id)->IsEmpty()) {
            e = Pile(id);
            break;
        }
    if (!e) return std::nullopt;
    Card* best = nullptr;
    int bestLen = 0;
    for (int id = 0; id <= last; ++id) {
        Stack* s = Pile(id);
        if (!s || s->IsEmpty()) continue;
        int firstUp = s->GetFirstUpCardPos();
        if (firstUp < 0) continue;
        for (int index = firstUp; index < s->GetSize(); ++index) {
            if (!TestCardsUpToTop(s, index, playMode)) continue;
            Card* c = s->cardList[index];
            // A run that starts at index 0 is the whole pile, and moving it would only swap one
            // empty pile for another.
            if (index != 0 && CardTest(e, c)) {
                int len = s->GetSize() - index;
                if (len > bestLen) {
                    bestLen = len;
                    best = c;
                }
            }
            break;  // only the longest movable run of each pile counts
        }
    }
    // If the best move was made recently, nothing is offered; the second longest run is not tried.
    if (!best || MovementDoneRecently(best, e)) return std::nullopt;
    return CardAndStack(best, e);
}
