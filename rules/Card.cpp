/*
 * Builds a card from sprite parts, dresses it for its rank, suit and the legibility settings, and
 * runs its flips, shakes and moves. Create takes a card from the template, Set gives it its
 * identity, and SetCardImage then picks the sprites. A turn up, a shake and a move each set the
 * state when they start, and their end callbacks bring it back to Idle. The pile pointer links the
 * card to the table: saving a place, hints and move tests work from it or from the parent node.
 */
#include "rules/Card.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "rules/Game.h"
#include "rules/GameScore.h"
#include "rules/RecordList.h"
#include "rules/ShareData.h"
#include "rules/Stack.h"
#include "engine/scene/Canvas.h"
#include "player/SettingManager.h"

using engine::Vec3;

namespace {
// The card's size in table units, as the last layout set it.
struct CardSize {
    static constexpr engine::World::Place kWorldPlace{"the card size", engine::World::Floor::Rules,
                                                      engine::World::Kind::Game, 0, engine::World::Life::Rebuilt};
    int width = ShareData::CARD_WIDTH;
    int height = ShareData::CARD_HEIGHT;
    float scale = 1.0f;
};
CardSize& Size() { return engine::World::Get<CardSize>(); }
}  // namespace

// These references are bound once, at static initialisation, so the CardSize object has to stay at
// the same address while they are in use.
int& Card::width = Size().width;
int& Card::height = Size().height;
float& Card::scale = Size().scale;

namespace {
const char* CsBool(bool b) { return b ? "True" : "False"; }
}

const char* ToString(Card::State state) {
    switch (state) {
        case Card::State::Idle: return "Idle";
        case Card::State::Moving: return "Moving";
        case Card::State::Flip: return "Flip";
        case Card::State::Shake: return "Shake";
        case Card::State::Drag: return "Drag";
        case Card::State::Click: return "Click";
    }
    return "Idle";
}

// The pattern "card_num_s{0}_{1}" with {1, 12} gives "card_num_s1_12". A placeholder may occur
// more than once; the inserted text is a bare number that cannot form a new placeholder, so the
// search comes to an end.
std::string FormatPattern(const std::string& pattern, std::initializer_list<int> values) {
    std::string out = pattern;
    int i = 0;
    for (int v : values) {
        std::string key = "{" + std::to_string(i++) + "}";
        for (size_t at = out.find(key); at != std::string::npos; at = out.find(key)) out.replace(at, key.size(), std::to_string(v));
    }
    return out;
}

std::string Card::Data::ToString() const {
    return "[Card.Data] id = " + std::to_string(id) + ", color = " + std::to_string(color) +
           ", rank = " + std::to_string(rank);
}

Card::Card() : engine::Node("Card"), cardAnimation(std::make_unique<engine::AnimationPlayer>(this)) {
    animCallback.shakeCallback = [this] { state = State::Idle; };
    animCallback.flipCallback = [this] { state = State::Idle; };
}

Card::~Card() {
    // The clip tween targets this card; stop it before the parts go.
    cardAnimation.reset();
}

std::unique_ptr<Card> Card::BuildDefault() {
    auto card = std::make_unique<Card>();
    card->size = {static_cast<float>(ShareData::CARD_WIDTH), static_cast<float>(ShareData::CARD_HEIGHT)};
    engine::Vec2 full = card->size;
    card->shadow = card->CreateChild<engine::Image>("Shadow", "card_shadow");
    card->shadow->size = {full.x + 8, full.y + 8};
    card->shadow->localPosition = {2, -3, 0};
    card->shadow->SetActive(false);
    // Everything but the shadow hangs under this node. The clips stretch and shift it alone, so
    // they do not disturb a move, which animates the card node itself.
    card->face = card->CreateChild<engine::Node>("Face");
    card->face->size = full;
    card->faceBackground = card->face->CreateChild<engine::Image>("Front", "card_front");
    card->faceBackground->size = full;
    card->rankImage = card->face->CreateChild<engine::Image>("Rank");
    card->rankImage->size = {30, 34};
    card->rankImage->localPosition = {-27, 44, 0};
    card->colorSmallImage = card->face->CreateChild<engine::Image>("SuitSmall");
    card->colorSmallImage->size = {22, 22};
    card->colorSmallImage->localPosition = {27, 46, 0};
    card->colorBigImage = card->face->CreateChild<engine::Image>("SuitBig");
    card->colorBigImage->size = {56, 56};
    card->colorBigImage->localPosition = {0, -18, 0};
    card->colorBigPattern = card->face->CreateChild<engine::Image>("Picture");
    card->colorBigPattern->size = {80, 90};
    card->colorBigPattern->localPosition = {0, -16, 0};
    card->colorBigPattern->SetActive(false);
    // The back covers the whole face, and Flip turns the card by switching this image. It is left
    // active here to agree with isUp, which starts false.
    card->cardBackImage = card->face->CreateChild<engine::Image>("Back", "card_back_1");
    card->cardBackImage->size = full;
    card->cardImmovable = card->face->CreateChild<engine::Image>("Immovable", "card_immovable");
    card->cardImmovable->size = full;
    // A cool, light veil: the card reads as out of play while its inks stay clean.
    card->cardImmovable->color = {0.16f, 0.22f, 0.42f, 0.24f};
    card->cardImmovable->SetActive(false);
    card->SetupClips();
    return card;
}

void Card::RegisterTemplate() {
    engine::Resources::RegisterTemplate(TEMPLATE, [] { return std::unique_ptr<engine::Node>(BuildDefault().release()); });
}

void Card::SetupClips() {
    // Turn up: the face grows from its edge to full width.
    cardAnimation->AddClip(CLIP_SHOW, {SHOW_SECONDS,
                                       [this](float t) {
                                           if (face) face->localScale = {t, 1, 1};
                                       },
                                       [this] {
                                           // The end step sets the exact resting value before it
                                           // reports, whatever the last tick left behind.
                                           if (face) face->localScale = {1, 1, 1};
                                           animCallback.OnFlipStop();
                                       }});
    // Refusal: a short damped side-to-side wobble.
    cardAnimation->AddClip(CLIP_SHAKE, {SHAKE_SECONDS,
                                        [this](float t) {
                                            // Three full swings whose width shrinks from 8 units
                                            // to 0. At t = 1/12 the sine is 1 and the offset is 8
                                            // * 11/12, about 7.3.
                                            if (face)
                                                face->localPosition.x =
                                                    static_cast<float>(8.0 * std::sin(t * 6 * 3.14159265) * (1 - t));
                                        },
                                        [this] {
                                            if (face) face->localPosition.x = 0;
                                            animCallback.OnShakeStop();
                                        }});
}

// Registers the template on first use and builds the card directly if the template yields no Card.
// The parent takes ownership, and the returned pointer is only a view of the card it holds.
Card* Card::Create(engine::Node* parent) {
    if (!engine::Resources::HasTemplate(TEMPLATE)) RegisterTemplate();
    std::unique_ptr<Card> card = engine::Resources::InstantiateAs<Card>(TEMPLATE);
    if (!card) card = BuildDefault();
    Card* raw = card.get();
    parent->AddChild(std::move(card));
    raw->localPosition = {0, 0, 0};
    raw->localScale = {1, 1, 1};
    return raw;
}

// Changes identity and looks only; the side showing, the pile and the animation state stay as they
// were.
void Card::Set(int id, int rank, int color, int style) {
    Id = id;
    Rank = rank;
    Color = color;
    Style = style;
    SetName("Card[" + std::to_string(id) + "]");
    SetCardImage();
}

void Card::SetColor(int value) {
    Color = value;
    SetCardImage();
}

// Without the setting the ink follows parity: odd codes dark, even codes red. With it only codes 3
// and 4 change, while 1 and 2 keep their usual inks.
const char* Card::InkFor(int color, bool fourColour) {
    if (fourColour && color == 3) return "#17803A";  // clubs green
    if (fourColour && color == 4) return "#1A5FC8";  // diamonds blue
    return color % 2 == 1 ? "#0A0A14" : "#DC1E3C";
}

void Card::SetCardImage() {
    // A card made by the constructor alone has no parts yet; it can still take its rank and
    // colour, and simply draws nothing of them.
    if (!rankImage) return;
    SettingManager& settings = SettingManager::Instance();
    const bool four = settings.IsFourColour(), large = settings.IsLargeIndex();
    // Index and suit sprites come from set 1 whatever the style. Colour 2 and rank 9 give
    // "card_color_s1_2_small" and "card_num_s1_9".
    colorSmallImage->sprite = FormatPattern(cardColorSmall, {1, Color});
    rankImage->sprite = FormatPattern(cardNum, {1, Rank});
    engine::Color tint = engine::Color::FromHtml(InkFor(Color, four));
    colorSmallImage->color = tint;
    colorBigImage->color = tint;
    rankImage->color = tint;
    // The large index fills the strip a covered card shows.
    rankImage->size = large ? engine::Vec2{40, 46} : engine::Vec2{30, 34};
    rankImage->localPosition = large ? Vec3{-22, 39, 0} : Vec3{-27, 44, 0};
    colorSmallImage->size = large ? engine::Vec2{32, 32} : engine::Vec2{22, 22};
    colorSmallImage->localPosition = large ? Vec3{23, 42, 0} : Vec3{27, 46, 0};
    // Both centre images are hidden first because the card may have shown another rank before;
    // then exactly one is turned on, the picture from rank 11 up and the large suit sign below.
    colorBigImage->SetActive(false);
    colorBigPattern->SetActive(false);
    if (Rank >= 11) {
        colorBigPattern->SetActive(true);
        colorBigPattern->sprite = CourtSprite(Style);
    } else {
        colorBigImage->SetActive(true);
        colorBigImage->sprite = FormatPattern(cardColorBig, {1, Color});
    }
}

std::string Card::CourtSprite(int style) const {
    if (Rank < 11) return {};
    // Any style but 2 uses picture set 1. Pictures are not tinted like the suit signs, so the
    // four-colour setting selects separate sprites: style 2, colour 3, rank 12 gives
    // "card_color_s2_3_12_4c".
    return FormatPattern(cardColorPattern, {style == 2 ? 2 : 1, Color, Rank}) + (SettingManager::Instance().IsFourColour() ? "_4c" : "");
}

void Card::SetCardBackStyle(const std::string& sprite) {
    if (cardBackImage) cardBackImage->sprite = sprite;
}

void Card::Flip(bool flip, bool anim) {
    // The side changes at once and the clip only dresses it up, so code that reads isUp right
    // after the call already sees the new value.
    isUp = flip;
    if (cardBackImage) cardBackImage->SetActive(!isUp);
    // A face-down card carries no veil. Turning it up again does not bring the veil back;
    // SetCardImmovableState has to be called for that.
    if (!isUp && cardImmovable) cardImmovable->SetActive(false);
    if (anim) {
        state = State::Flip;
        if (flip) cardAnimation->Play(CLIP_SHOW);
    }
}

// The two directions are not symmetrical. Turning up counts as play: it is animated, scored and
// recorded. Turning down takes such a turn back: it happens at once, reverses the score and adds
// no record.
void Card::FlipWithAnim() {
    if (!isUp) {
        Flip(true, true);
        if (ShareData::gameScore) ShareData::gameScore->Move(this, stack);
        if (ShareData::recordList) ShareData::recordList->AddFlip(this);
    } else {
        Flip(false, false);
        if (ShareData::gameScore) ShareData::gameScore->Undo(this, stack);
    }
}

void Card::Shake() {
    state = State::Shake;
    cardAnimation->Play(CLIP_SHAKE);
}

void Card::StopShake() {
    state = State::Idle;
    cardAnimation->Stop();
    // The clip may be cut off in mid-swing, so the face is put back to its centre by hand.
    if (face) face->localPosition = {0, 0, 0};
}

// The flag has the opposite sense to that of Node::SetParent: true here passes false there and
// also puts the card at its new parent's origin.
void Card::SetParent(engine::Node* node, bool reset) {
    Node::SetParent(node, !reset);
    if (reset) localPosition = {0, 0, 0};
}

void Card::MoveToPosition(Vec3 target, std::function<void()> callback, double duration) {
    state = State::Moving;
    engine::Tweens::Move(this, target, duration)
        .SetEase(engine::Ease::OutCubic)
        .OnComplete([this, callback = std::move(callback)] {
            // The state goes back to Idle before the callback runs, so a callback that starts
            // another move keeps its Moving state.
            state = State::Idle;
            if (callback) callback();
        });
}

void Card::SaveOldPosition() {
    oldParent = Parent();
    oldPosition = localPosition;
}

// Needs an earlier SaveOldPosition. Only the saved y is used, the card's place along its pile; x
// and z go back to 0.
void Card::ReturnToOldPosition() {
    if (oldParent) Node::SetParent(oldParent, true);
    if (stack) stack->SetAsLastSibling();
    MoveToPosition({0, oldPosition.y, 0}, nullptr, 0.3);
}

void Card::RemoveFromCurrentStack() {
    if (!stack) return;
    stack->RemoveCard(this);
    stack = nullptr;
}

// The developer setting comes first and allows any move. Otherwise the card and the top card of a
// pile that is not empty must both be face up, and the current game's own rule decides last; with
// no game the answer is no.
bool Card::Test(Stack* destination) {
    if (ShareData::IsDeveloperMoveCard()) return true;
    if (!destination) return false;
    if (!isUp) return false;
    if (!destination->IsEmpty() && !destination->GetTopCard()->isUp) return false;
    return ShareData::currentGame && ShareData::currentGame->CardTest(destination, this);
}

void Card::SetCardImmovableState(bool immovable) {
    if (cardImmovable) cardImmovable->SetActive(immovable && isUp);
}

int Card::GetStackId() const { return stack ? stack->id : -1; }
int Card::GetIndexOnStack() const { return stack ? stack->GetIndexOfCard(this) : -1; }

// On a pile the result is the pile's position shifted by the card's y within it: a pile at (100,
// 200) and a card at y = -60 give (100, 140, 1).
Vec3 Card::GetHintPosition() const {
    if (!stack) return {localPosition.x, localPosition.y, 1};
    return {stack->localPosition.x, stack->localPosition.y + localPosition.y, 1};
}

Vec3 Card::GetScreenPosition() const {
    engine::Vec2 c = engine::ScreenRectOf(*this).Center();
    return {c.x, c.y, 0};
}

// Undoes what the two clips can change on the face, its offset and its width; the state is left
// alone.
void Card::Reset() {
    if (face) {
        face->localPosition = {0, 0, 0};
        face->localScale = {1, 1, 1};
    }
}

int Card::GetSaveState() const {
    // Being hidden outranks the side showing, so the saved value of a hidden card does not tell
    // which side was up.
    if (!ActiveSelf()) return INVISBLE;
    return isUp ? FACED_UP : FACED_DOWN;
}

// Restores the side without animation, so the state is untouched and nothing is scored or
// recorded. Hiding leaves isUp as it was, and an unknown value changes nothing.
void Card::Load(int saveState) {
    switch (saveState) {
        case FACED_UP:
            SetActive(true);
            Flip(true, false);
            break;
        case FACED_DOWN:
            SetActive(true);
            Flip(false, false);
            break;
        case INVISBLE: SetActive(false); break;
        default: break;
    }
}

std::string Card::ToString() const {
    // The leading :: is needed to reach the free function, since the member of the same name hides
    // it.
    return "[Card] id = " + std::to_string(Id) + " , color = " + std::to_string(Color) +
           ", rank = " + std::to_string(Rank) + " state = " + ::ToString(state) + " isUp = " + CsBool(isUp);
}
