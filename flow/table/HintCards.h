// The overlay that draws a hint: ghost copies of the hinted run flying to
// their destination, or a fading frame over the run or the stock pile.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Image.h"

class Card;
class Stack;

class HintCards : public engine::Node {
public:
    static constexpr const char* TEMPLATE = "Prefabs/HintCards";

    HintCards();
    static HintCards* Create(engine::Node* parent, engine::Vec3 position);
    static std::unique_ptr<HintCards> BuildDefault();
    static void RegisterTemplate();

    void Hide();
    void Auto(std::vector<Card*> cards, std::function<void()> callback);
    void Auto(Stack* destinationStack, std::function<void()> callback);
    void MoveCards(std::vector<Card*> cards, Stack* destinationStack, std::function<void()> callback);
    void MainStack(Stack* destinationStack, std::function<void()> callback);
    const char* KindName() const override { return "HintCards"; }

    engine::Node* cardHolder = nullptr;
    engine::Node* frame = nullptr;  // stretched to cover a run
    engine::Image* frameImage = nullptr;
    float frameBaseHeight = 0;

private:
    engine::Routine DoMoveCards(std::vector<Card*> cards, Stack* destination, std::function<void()> callback);
    engine::Routine DoHintStack(Stack* destination, std::function<void()> callback);
    engine::Routine DoAutoCards(std::vector<Card*> cards, std::function<void()> callback);
    engine::Routine DoAutoStack(Stack* destination, std::function<void()> callback);
    void StretchFrame(float by);
    void StartFade();
};
