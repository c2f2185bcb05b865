// One pile of cards: tableau, foundation or stock. Keeps the order of its
// cards (index 0 at the bottom), fans them downwards or stacks them on one
// spot, compresses a long fan, and marks face-up cards that cannot be picked up.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Image.h"

class Card;

class Stack : public engine::Node {
public:
    enum class SpacingDirection { NONE = 0, UP = 1, LEFT = 2, RIGHT = 3, DOWN = 4 };
    enum class ShadowStyle { NONE = 0, BOTTOM = 1, ALL = 2 };

    static constexpr const char* TEMPLATE = "Prefabs/Stack";
    static float& defaultSpacing;  // held by the world
    static float& defaultFaceDownSpacing;

    Stack();

    static Stack* Create(engine::Node* parent);
    static std::unique_ptr<Stack> BuildDefault();
    static void RegisterTemplate();

    void SetId(int value);
    void SetBgImageActive(bool active);
    void SetBgImageScale(engine::Vec3 scale);
    void SetBgImage(const std::string& sprite);
    void ApplyDefaultSpacing();
    void SetSpacingDirection(SpacingDirection value);
    void SetSpacingMax(bool isLandscape);
    void UpdateSpacing(bool updateMoveable);
    void UpdateCardMoveableState();
    void UpdateShadows();
    bool FixCardSpacing();
    float GetCardsHeight(float fixSpacing, float fixFaceDownSpacing) const;
    float GetCurrentCardsHeight() const;
    int GetMovableIndex() const;
    int GetOrderedCardSize() const;
    float GetSpacing() const { return spacing; }

    void AddCard(Card* card);
    void AddCardWithAnim(Card* card, std::function<void()> callback, double duration);
    void RemoveCard(Card* card);
    bool IsEmpty() const { return cardList.empty(); }
    int GetSize() const { return static_cast<int>(cardList.size()); }
    Card* GetTopCard() const { return cardList.empty() ? nullptr : cardList.back(); }
    Card* GetCard(int index) const;
    Card* GetCardFromTop(int index) const;
    int GetIndexOfCard(const Card* card) const;
    int GetFirstUpCardPos() const;
    engine::Vec3 GetHintCardPosition() const;
    bool IsStackCardMoving() const;
    void UpdateFilpState(Card* card);
    void Reset();
    std::vector<int> GetSaveData() const;
    void Load(const std::vector<int>& cardIds);
    const char* KindName() const override { return "Stack"; }

    int id = -1;
    float spacing = 0;
    float immovableSpacing = 0;
    float faceDwonSpacing = 0;
    float spacingMax = 0;
    SpacingDirection spacingDirection = SpacingDirection::DOWN;
    std::vector<Card*> cardList;
    ShadowStyle shadowStyle = ShadowStyle::BOTTOM;
    engine::Image* bgImage = nullptr;
    engine::Node* holder = nullptr;

private:
    // Step below the card at `below` when the movable run starts at `movable`.
    float StepBelow(int below, int movable) const;
};
