/*
 * Lays out and deals the compact game. The constructor fixes the pile ids (tableau 0 to 5,
 * foundations 6 to 13, stock 14 to 16), and the layout and both deals use these numbers directly.
 * Each deal is a coroutine that first moves the cards, then waits, turns up the tableau tops and
 * updates the spacing, so the order of its steps is also what the player sees.
 */
#include "rules/Brisko.h"

#include "engine/core/Log.h"
#include "player/EventManager.h"
#include "player/MsgType.h"
#include "rules/Card.h"
#include "rules/CardEncoding.h"
#include "rules/RecordList.h"
#include "rules/ShareData.h"
#include "rules/Stack.h"
#include "present/sound/SoundManager.h"

using engine::NextFrame;
using engine::WaitSeconds;

namespace {
constexpr Spider::Shape kCompact = Spider::ShapeOf(rules::BRISKO_SHAPE);
}

Brisko::Brisko() : Spider(kCompact, TIMING) {
    SetNumberOfDecks(CARD_COUNT);
    SetNumberOfStacks(STACK_COUNT);
    SetTableauStackIDs({0, 1, 2, 3, 4, 5});
    SetFoundationStackIDs({6, 7, 8, 9, 10, 11, 12, 13});
    SetMainStackIDs({14, 15, 16});
}

// Twelve ids share a slot and hold two runs of 8 to King. Id 17 is in slot 17 / 12 = 1 with rank
// 17 % 6 + 8 = 13, a King.
int Brisko::ColourOfId(int id) const { return ColourOf(rules::BriskoSlotOf(id)); }
int Brisko::RankOfId(int id) const { return rules::BriskoRankOf(id); }

void Brisko::SetStacks(bool isLandscape) {
    SetUpCardWidth(isLandscape, 7, 13);
    const auto [tw, th, top, off, W, H] = FrameOf(isLandscape);
    const int h = th / 2 - top;
    if (!isLandscape) {
        const int s = SetUpHorizontalSpacing(false, 6, 7);
        const int y0 = h - off - H / 2;
        // The row is six cards and seven gaps wide, and -p is the centre of its first pile. With s
        // = 10 and W = 100 the row is 670, p is 335 - 10 - 50 = 275, and the piles run from -275
        // to 275 in steps of 110.
        const int p = static_cast<int>((7 * s + 6 * W) * 0.5) - s - W / 2;
        for (int k = 0; k < 3; ++k) PlacePile(14 + k, tw / 2 - W - W / 2 + (W * k) / 3, y0);
        for (int k = 0; k < 8; ++k) PlacePile(6 + k, W + (W / 3) * k - tw / 2, y0);
        for (int j = 0; j < 6; ++j) PlacePile(j, (s + W) * j - p, static_cast<int>(y0 - 1.3 * H));
        engine::Log::Debug("tableauWidth: ", 7 * s + 6 * W, " , screenWidth : ", tw);
        engine::Log::Debug("startPosX: ", p, " , spacing: ", s);
    } else {
        const int s = SetUpHorizontalSpacing(true, 8, 9);
        const int yc = h - 3 * off - H / 2;
        for (int k = 0; k < 3; ++k) PlacePile(14 + k, tw / 2 - off - W / 2, yc - (H / 4) * k);
        for (int k = 0; k < 8; ++k) PlacePile(6 + k, off + W / 2 - tw / 2, yc - (H / 4) * k);
        // The same centring as in portrait with the sign turned: x0 is the first pile's centre
        // itself.
        const int x0 = s + W / 2 - static_cast<int>((7 * s + 6 * W) * 0.5);
        for (int j = 0; j < 6; ++j) PlacePile(j, x0 + (s + W) * j, h - H / 2);
    }
    for (Stack* st : ShareData::stacks)
        if (st) st->SetBgImageActive(st->id <= shape_.lastTableau);
}

void Brisko::DealCards() {
    LoadCards();
    isAutoPlay = true;
    StartRoutine(DealCardsActionNew());
}

engine::Routine Brisko::DealCardsActionNew() {
    for (int id = 5; id >= 0; --id) Pile(id)->SetAsLastSibling();
    Stack* deal = GetMainStack();
    auto dealOne = [this, deal](Stack* to) {
        Card* c = deal->GetTopCard();
        if (!c) return;
        c->RemoveFromCurrentStack();
        to->AddCardWithAnim(c, nullptr, timing_.dealMove);
    };
    // Five passes over six piles use 30 of the 48 cards.
    for (int pass = 0; pass < 5; ++pass)
        for (int j = 0; j <= 5; ++j) {
            dealOne(Pile(j));
            co_await WaitSeconds{timing_.dealPause};
        }
    // Of the 18 cards left, six go to each of these piles and the last six stay on the pile being
    // dealt from, so each stock pile holds one row for the tableau.
    for (int stockId : {16, 15})
        for (int k = 0; k < 6; ++k) dealOne(Pile(stockId));
    co_await WaitSeconds{timing_.dealBeforeTurn};
    for (int j = 0; j <= 5; ++j)
        if (Card* t = Pile(j)->GetTopCard()) t->FlipUp(true);
    co_await WaitSeconds{timing_.dealAfterTurn};
    ShareData::UpdateStackSpacing(false);
    isAutoPlay = false;
}

// The restricted deal rule is the classic game's only.
int Brisko::OnMainStackTouch() { return DealFromStock(); }

engine::Routine Brisko::StartMainStackAction(int stackID) {
    for (int id = 5; id >= 0; --id) Pile(id)->SetAsLastSibling();
    Stack* stock = Pile(stackID);
    std::vector<Card*> dealt;
    // The cards are listed for the move record before the loop below takes them off the pile. The
    // start is held at 0 for a pile of fewer than six.
    for (int k = std::max(0, stock->GetSize() - 6); k < stock->GetSize(); ++k) dealt.push_back(stock->cardList[k]);
    if (ShareData::recordList) ShareData::recordList->Add(dealt);
    for (int j = 0; j <= 5; ++j) {
        Card* c = stock->GetTopCard();
        if (!c) break;
        c->RemoveFromCurrentStack();
        Pile(j)->AddCardWithAnim(c, nullptr, timing_.stockMove);
        co_await WaitSeconds{timing_.stockPause};
    }
    co_await WaitSeconds{timing_.stockBeforeTurn};
    for (int j = 0; j <= 5; ++j) {
        // The frame between two turns makes the flips start one after another instead of all at
        // once.
        if (j > 0) co_await NextFrame{};
        if (Card* t = Pile(j)->GetTopCard()) t->FlipUp(true);
    }
    co_await WaitSeconds{timing_.stockAfterTurn};
    ShareData::UpdateStackSpacing(true);
    // Cleared before the message so a run transfer it starts keeps the flag.
    isAutoPlay = false;
    EventManager::Instance().PostMessage(MsgType::Game_Card_Move);
}

