/*
 * Keeps a pile's card list and turns it into positions on the table. Adding, removing and loading
 * edit cardList; UpdateSpacing then picks normal or tightened steps, places the cards from the
 * bottom up and refreshes shadows. GetMovableIndex, the start of the run on top, steers the steps
 * and the immovable marks. SetSpacingMax must have run for the pile's final position before a
 * fan's room can be judged.
 */
#include "rules/Stack.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "rules/Card.h"
#include "rules/Game.h"
#include "rules/GameLogicState.h"
#include "rules/ShareData.h"

using engine::Vec3;

namespace {
// The piles' spacing, as the last layout set it.
struct Spacing {
    static constexpr engine::World::Place kWorldPlace{"the pile spacing", engine::World::Floor::Rules,
                                                      engine::World::Kind::Game, 0, engine::World::Life::Rebuilt};
    float faceUp = 35;
    float faceDown = 12;
};
Spacing& S() { return engine::World::Get<Spacing>(); }
}  // namespace

// References into the shared Spacing: a write through either changes what later
// ApplyDefaultSpacing and FixCardSpacing calls read, while piles keep their current steps until
// then.
float& Stack::defaultSpacing = S().faceUp;
float& Stack::defaultFaceDownSpacing = S().faceDown;

Stack::Stack() : engine::Node("Stack") {}

std::unique_ptr<Stack> Stack::BuildDefault() {
    auto stack = std::make_unique<Stack>();
    stack->size = {static_cast<float>(ShareData::CARD_WIDTH), static_cast<float>(ShareData::CARD_HEIGHT)};
    stack->bgImage = stack->CreateChild<engine::Image>("Placeholder", "stack_placeholder");
    stack->bgImage->size = stack->size;
    stack->holder = stack->CreateChild<engine::Node>("Cards");
    return stack;
}

void Stack::RegisterTemplate() {
    engine::Resources::RegisterTemplate(TEMPLATE, [] { return std::unique_ptr<engine::Node>(BuildDefault().release()); });
}

Stack* Stack::Create(engine::Node* parent) {
    if (!engine::Resources::HasTemplate(TEMPLATE)) RegisterTemplate();
    std::unique_ptr<Stack> stack = engine::Resources::InstantiateAs<Stack>(TEMPLATE);
    if (!stack) stack = BuildDefault();
    // The raw pointer is taken before the move, because the parent owns the pile afterwards.
    Stack* raw = stack.get();
    parent->AddChild(std::move(stack));
    raw->localPosition = {0, 0, 0};
    raw->localScale = {1, 1, 1};
    return raw;
}

void Stack::SetId(int value) {
    id = value;
    SetName("UIStack[" + std::to_string(value) + "]");
}

void Stack::SetBgImageActive(bool active) {
    if (bgImage) bgImage->SetActive(active);
}
void Stack::SetBgImageScale(Vec3 s) {
    if (bgImage) bgImage->localScale = s;
}
void Stack::SetBgImage(const std::string& sprite) {
    if (bgImage) bgImage->sprite = sprite;
}

void Stack::ApplyDefaultSpacing() {
    spacing = defaultSpacing;
    immovableSpacing = defaultSpacing;
    faceDwonSpacing = defaultFaceDownSpacing;
}

void Stack::SetSpacingDirection(SpacingDirection value) {
    spacingDirection = value;
    shadowStyle = value == SpacingDirection::DOWN ? ShadowStyle::BOTTOM : ShadowStyle::NONE;
}

// For a downward fan the limit works out as half the table height plus y, less a quarter card:
// with a table of 1000, y 300 and a card height of 160 it is 1000 - (500 - 300 + 40) = 760. NONE
// keeps the old limit.
void Stack::SetSpacingMax(bool isLandscape) {
    switch (spacingDirection) {
        case SpacingDirection::DOWN: {
            // The table's own height: margins (a banner along the bottom)
            // leave the pile less room to fan into. Before any table size is
            // set, the screen's.
            int table = ShareData::GetGameTableHeight(isLandscape);
            if (table <= 0) table = isLandscape ? ShareData::GetReferenceScreenWidth() : ShareData::GetReferenceScreenHeight();
            float c = static_cast<float>(table);
            float y = localPosition.y;
            spacingMax = c - (c * 0.5f - y + static_cast<float>(Card::height / 4));
            break;
        }
        case SpacingDirection::UP:
        case SpacingDirection::LEFT:
        case SpacingDirection::RIGHT: spacingMax = 0; break;
        case SpacingDirection::NONE: break;
    }
}

// Each step depends on the card beneath it, so the top card's face adds nothing. Three face-down
// cards under two face-up ones, at 12 and 35, give 3 * 12 + 35 = 71 plus half a card height.
float Stack::GetCardsHeight(float fixSpacing, float fixFaceDownSpacing) const {
    float sum = 0;
    for (size_t i = 1; i < cardList.size(); ++i) sum += cardList[i - 1]->isUp ? fixSpacing : fixFaceDownSpacing;
    return std::fabs(sum) + static_cast<float>(Card::height / 2);
}

float Stack::GetCurrentCardsHeight() const {
    if (cardList.empty()) return static_cast<float>(Card::height / 2);
    return std::fabs(cardList.back()->localPosition.y) + static_cast<float>(Card::height / 2);
}

// The height at default spacing is tested as well as the present one: a tightened pile may fit
// now, yet overflow again if its steps were restored. Only the step fields change here;
// UpdateSpacing moves the cards.
bool Stack::FixCardSpacing() {
    float a = GetCardsHeight(defaultSpacing, defaultFaceDownSpacing);
    float b = GetCurrentCardsHeight();
    if (a > spacingMax || b > spacingMax) {
        // One fixed tightening, not a fit to the limit: defaults of 35 and 12 become 20 in the
        // run, 10 below it and 6 for face-down cards.
        spacing = defaultSpacing - 15;
        immovableSpacing = defaultSpacing - 25;
        faceDwonSpacing = defaultFaceDownSpacing * 0.5f;
        return true;
    }
    spacing = defaultSpacing;
    immovableSpacing = defaultSpacing;
    faceDwonSpacing = defaultFaceDownSpacing;
    return false;
}

// `movable` is the index of the run's first card. With every card face up and movable 3, the steps
// after cards 0 and 1 are immovable ones, while card 2, just under the run, gets the full step.
float Stack::StepBelow(int below, int movable) const {
    const Card* c = cardList[below];
    if (!c->isUp) return faceDwonSpacing;
    if (below + 1 < movable) return immovableSpacing;
    return spacing;
}

void Stack::UpdateSpacing(bool updateMoveable) {
    if (cardList.empty()) return;
    if (updateMoveable) UpdateCardMoveableState();
    if (spacingDirection == SpacingDirection::DOWN) {
        FixCardSpacing();
        int m = GetMovableIndex();
        float y = 0;
        cardList[0]->localPosition = {0, 0, 0};
        for (int i = 1; i < GetSize(); ++i) {
            y -= StepBelow(i - 1, m);
            Card* c = cardList[i];
            c->localPosition = {0, y, 1};
            c->SetCardImmovableState(i < m && c->isUp);
        }
    } else if (spacingDirection == SpacingDirection::NONE ||
               static_cast<int>(spacingDirection) > static_cast<int>(SpacingDirection::DOWN)) {
        Vec3 at = holder ? holder->localPosition : Vec3{};
        for (Card* c : cardList) c->localPosition = at;
    }
    UpdateShadows();
}

void Stack::UpdateCardMoveableState() {
    int m = GetMovableIndex();
    for (int i = 0; i < GetSize(); ++i) {
        Card* c = cardList[i];
        c->SetCardImmovableState(spacingDirection == SpacingDirection::DOWN && i < m && c->isUp);
    }
}

void Stack::UpdateShadows() {
    for (int i = 0; i < GetSize(); ++i) {
        Card* c = cardList[i];
        if (!c->shadow) continue;
        switch (shadowStyle) {
            case ShadowStyle::NONE: c->shadow->SetActive(false); break;
            case ShadowStyle::BOTTOM: c->shadow->SetActive(i == 0); break;
            case ShadowStyle::ALL: c->shadow->SetActive(true); break;
        }
    }
}

// Walks down from the top while the card beneath is face up, shares Color and ranks exactly one
// higher. Bottom to top 10, 7, 6, 5 of one Color gives 1, as 10 is not 7 + 1. The top card's own
// face is not tested, and an empty pile gives 0, just like a pile that is one whole run.
int Stack::GetMovableIndex() const {
    int a = GetSize() - 1;
    if (a < 0) return 0;
    while (a > 0) {
        const Card* below = cardList[a - 1];
        const Card* upper = cardList[a];
        if (below->isUp && below->Color == upper->Color && below->Rank == upper->Rank + 1) --a;
        else break;
    }
    return a;
}

int Stack::GetOrderedCardSize() const {
    if (cardList.empty()) return 0;
    return GetSize() - GetMovableIndex();
}

// Overwrites card->stack without touching the former pile's cardList, which is RemoveCard's part.
// The fan is not laid out again until UpdateSpacing.
void Stack::AddCard(Card* card) {
    card->stack = this;
    cardList.push_back(card);
    UpdateFilpState(card);
    card->SetParent(holder ? holder : this, true);
}

void Stack::AddCardWithAnim(Card* card, std::function<void()> callback, double duration) {
    // Taken before the push, so the steps follow the run as it stood. With three face-down cards
    // and one face-up, a fifth card heads for y = -(3 * 12 + 35) = -71 at default spacing; the
    // others do not move.
    int m = GetMovableIndex();
    card->stack = this;
    cardList.push_back(card);
    UpdateFilpState(card);
    card->engine::Node::SetParent(holder ? holder : this, true);
    float y = 0;
    if (spacingDirection == SpacingDirection::DOWN)
        for (int i = 1; i < GetSize(); ++i) y -= StepBelow(i - 1, m);
    card->MoveToPosition({0, y, 1}, std::move(callback), duration);
}

void Stack::RemoveCard(Card* card) {
    auto it = std::find(cardList.begin(), cardList.end(), card);
    if (it != cardList.end()) cardList.erase(it);
}

Card* Stack::GetCard(int index) const {
    if (index < 0 || index >= GetSize()) return nullptr;
    return cardList[index];
}

Card* Stack::GetCardFromTop(int index) const { return GetCard(GetSize() - 1 - index); }

int Stack::GetIndexOfCard(const Card* card) const {
    for (int i = 0; i < GetSize(); ++i)
        if (cardList[i] == card) return i;
    return -1;
}

int Stack::GetFirstUpCardPos() const {
    for (int i = 0; i < GetSize(); ++i)
        if (cardList[i]->isUp) return i;
    return -1;
}

Vec3 Stack::GetHintCardPosition() const {
    if (spacingDirection == SpacingDirection::DOWN && !cardList.empty())
        return {localPosition.x, localPosition.y + cardList.back()->localPosition.y - spacing, 1};
    return localPosition;
}

bool Stack::IsStackCardMoving() const {
    return std::any_of(cardList.begin(), cardList.end(), [](const Card* c) { return !c->IsIdel(); });
}

// Relies on id and the current game, so both must be set before cards are added to a main stack.
void Stack::UpdateFilpState(Card* card) {
    if (ShareData::currentGame && ShareData::currentGame->MainStacksContain(id)) card->Flip(false, false);
}

void Stack::Reset() {
    cardList.clear();
    ApplyDefaultSpacing();
}

std::vector<int> Stack::GetSaveData() const {
    std::vector<int> ids;
    ids.reserve(cardList.size());
    for (const Card* c : cardList) ids.push_back(c->Id);
    return ids;
}

// Ids index ShareData::cards; out-of-range ids and null entries are skipped, so the pile can end
// up shorter than the saved list. A won game hides the cards instead of laying them out.
void Stack::Load(const std::vector<int>& cardIds) {
    Reset();
    for (int cardId : cardIds) {
        if (cardId < 0 || cardId >= static_cast<int>(ShareData::cards.size())) continue;
        Card* c = ShareData::cards[cardId];
        if (c) AddCard(c);
    }
    bool won = ShareData::gameLogic && ShareData::gameLogic->isWin;
    if (!won) UpdateSpacing(true);
    else
        for (Card* c : cardList) c->SetActive(false);
}
