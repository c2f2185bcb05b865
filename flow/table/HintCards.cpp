/*
 * Builds the hint overlay and plays one of four shows on it, each as an engine routine bound to
 * the node. A show scales and places the overlay to match the table, waits or animates, then hides
 * it, runs the callback and destroys the node. One overlay therefore serves one show, and a
 * pointer to it must not be used after the callback has run.
 */
#include "flow/table/HintCards.h"

#include "engine/core/Engine.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweens.h"
#include "rules/Card.h"
#include "rules/ShareData.h"
#include "rules/Stack.h"

using engine::WaitSeconds;

HintCards::HintCards() : engine::Node("HintCards") {}

std::unique_ptr<HintCards> HintCards::BuildDefault() {
    auto h = std::make_unique<HintCards>();
    h->size = {static_cast<float>(ShareData::CARD_WIDTH), static_cast<float>(ShareData::CARD_HEIGHT)};
    h->cardHolder = h->CreateChild<engine::Node>("Cards");
    h->frame = h->CreateChild<engine::Node>("Frame");
    // The frame is 14 larger than a card in each dimension. This base height is kept so that
    // StretchFrame can work from it rather than from an earlier stretch.
    h->frameBaseHeight = static_cast<float>(ShareData::CARD_HEIGHT) + 14;
    h->frame->size = {static_cast<float>(ShareData::CARD_WIDTH) + 14, h->frameBaseHeight};
    h->frameImage = h->frame->CreateChild<engine::Image>("FrameImage", "card_hint_frame");
    h->frameImage->size = h->frame->size;
    h->frameImage->color = engine::Color::FromHtml("#FFE45C");
    return h;
}

void HintCards::RegisterTemplate() {
    engine::Resources::RegisterTemplate(TEMPLATE, [] { return std::unique_ptr<engine::Node>(BuildDefault().release()); });
}

// Registers the template on first use and builds the overlay directly if instantiation yields
// nothing. The parent takes ownership; the returned pointer is only a reference to its child.
HintCards* HintCards::Create(engine::Node* parent, engine::Vec3 position) {
    if (!engine::Resources::HasTemplate(TEMPLATE)) RegisterTemplate();
    std::unique_ptr<HintCards> h = engine::Resources::InstantiateAs<HintCards>(TEMPLATE);
    if (!h) h = BuildDefault();
    HintCards* raw = h.get();
    parent->AddChild(std::move(h));
    raw->localPosition = position;
    raw->localScale = {1, 1, 1};
    return raw;
}

// Switches off the two children but leaves the node itself active, as the routine calling this
// still has its callback to run.
void HintCards::Hide() {
    if (cardHolder) cardHolder->SetActive(false);
    if (frame) frame->SetActive(false);
}

// Grows the frame downwards by the run's extra length. Half of that length goes into the offset,
// which keeps the top edge in place: a stretch of 60 moves the centre to (2 - 60) / 2 = -29.
void HintCards::StretchFrame(float by) {
    if (!frame) return;
    frame->size.y = frameBaseHeight + by;
    if (frameImage) frameImage->size.y = frame->size.y;
    frame->localPosition = {0, (2 - by) * 0.5f, 1};
}

void HintCards::StartFade() {
    if (!frameImage) return;
    // The glow breathes: it fades out and back in, never blinking off at once.
    frameImage->color.a = 1;
    // Only alpha changes, between 1 and 0.25. The loop has no end of its own; it lasts until the
    // overlay goes.
    engine::Tweens::Color(frameImage, {frameImage->color.r, frameImage->color.g, frameImage->color.b, 0.25f}, 0.65)
        .SetLoops(-1, true)
        .SetEase(engine::Ease::InOutQuad);
}

void HintCards::MoveCards(std::vector<Card*> cards, Stack* destinationStack, std::function<void()> callback) {
    // The arguments move into the routine's own parameters, so they survive its waits after this
    // call has returned.
    engine::Engine::Current().StartRoutine(DoMoveCards(std::move(cards), destinationStack, std::move(callback)), this);
}
void HintCards::MainStack(Stack* destinationStack, std::function<void()> callback) {
    engine::Engine::Current().StartRoutine(DoHintStack(destinationStack, std::move(callback)), this);
}
void HintCards::Auto(std::vector<Card*> cards, std::function<void()> callback) {
    engine::Engine::Current().StartRoutine(DoAutoCards(std::move(cards), std::move(callback)), this);
}
void HintCards::Auto(Stack* destinationStack, std::function<void()> callback) {
    engine::Engine::Current().StartRoutine(DoAutoStack(destinationStack, std::move(callback)), this);
}

engine::Routine HintCards::DoMoveCards(std::vector<Card*> cards, Stack* destination, std::function<void()> callback) {
    const float c = Card::scale > 0 ? Card::scale : 1;
    // Spacing is divided by the card scale because the overlay is scaled by it again below.
    // Spacing 30 at scale 0.75 gives 40 here, drawn as 30; three cards stretch the frame by 80.
    const float s = !cards.empty() && cards.front()->stack ? cards.front()->stack->spacing : 0;
    for (size_t i = 0; i < cards.size(); ++i) {
        Card* ghost = Card::Create(cardHolder);
        // Face-up copies make the flight, so the real cards stay in their pile.
        ghost->Set(cards[i]->Id, cards[i]->Rank, cards[i]->Color, cards[i]->Style);
        ghost->Flip(true, false);
        ghost->localPosition = {0, -(s / c) * static_cast<float>(i), 0};
    }
    // The empty case is split off because size() - 1 is unsigned and would wrap round.
    const float b = cards.empty() ? 0 : (s / c) * static_cast<float>(cards.size() - 1);
    StretchFrame(b);
    localScale = {c, c, 1};
    if (!cards.empty()) localPosition = cards.front()->GetHintPosition();
    co_await WaitSeconds{0.2};
    // Without a destination the overlay stays where it is for the length of the flight.
    engine::Vec3 to = destination ? destination->GetHintCardPosition() : localPosition;
    bool done = false;
    engine::Sequence seq;
    // The flag lives in the routine's frame, so the callback can set it while the loop below
    // waits. Flight and hold take 0.8 seconds after the initial 0.2.
    seq.Append(engine::Tweens::Move(this, to, 0.5)).AppendInterval(0.3).AppendCallback([&done] { done = true; });
    seq.SetTarget(this).Play();
    while (!done) co_await engine::NextFrame{};
    Hide();
    if (callback) callback();
    Destroy();
}

engine::Routine HintCards::DoHintStack(Stack* destination, std::function<void()> callback) {
    const float c = Card::scale > 0 ? Card::scale : 1;
    localScale = {c, c, 1};
    if (destination) localPosition = destination->GetHintCardPosition();
    co_await WaitSeconds{0.5};
    Hide();
    if (callback) callback();
    Destroy();
}

// Frames the real run where it lies, without copies, and glows for three seconds. The stretch
// follows the same spacing rule as DoMoveCards.
engine::Routine HintCards::DoAutoCards(std::vector<Card*> cards, std::function<void()> callback) {
    const float c = Card::scale > 0 ? Card::scale : 1;
    const float s = !cards.empty() && cards.back()->stack ? cards.back()->stack->spacing : 0;
    const float b = cards.empty() ? 0 : (s / c) * static_cast<float>(cards.size() - 1);
    StretchFrame(b);
    localScale = {c, c, 1};
    if (!cards.empty()) localPosition = cards.front()->GetHintPosition();
    StartFade();
    co_await WaitSeconds{3};
    Hide();
    if (callback) callback();
    Destroy();
}

// The frame keeps its one-card size here, since a pile is marked rather than a run.
engine::Routine HintCards::DoAutoStack(Stack* destination, std::function<void()> callback) {
    const float c = Card::scale > 0 ? Card::scale : 1;
    localScale = {c, c, 1};
    if (destination) localPosition = destination->GetHintCardPosition();
    StartFade();
    co_await WaitSeconds{3};
    Hide();
    if (callback) callback();
    Destroy();
}
