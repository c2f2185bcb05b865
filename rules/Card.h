// One card of the table: its identity, its face and back, its pile, and its
// animation state. The face is composed from named sprites of the card sheet.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/AnimationPlayer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Image.h"

class Stack;

// End events of the card's two clips.
class UICardAnimCallback {
public:
    std::function<void()> shakeCallback;
    std::function<void()> flipCallback;
    void OnShakeStop() {
        if (shakeCallback) shakeCallback();
    }
    void OnFlipStop() {
        if (flipCallback) flipCallback();
    }
};

class Card : public engine::Node {
public:
    struct Data {
        int id = 0;
        int color = 0;
        int rank = 0;
        std::string ToString() const;
    };

    enum class State { Idle = 0, Moving = 1, Flip = 2, Shake = 3, Drag = 4, Click = 5 };

    static constexpr int FACED_DOWN = 0;
    static constexpr int FACED_UP = 1;
    static constexpr int INVISBLE = 2;

    // Table units, set by the layout (held by the world).
    static int& width;
    static int& height;
    static float& scale;

    static constexpr const char* TEMPLATE = "Prefabs/Card";
    static constexpr const char* CLIP_SHOW = "AM_Card_Show";
    static constexpr const char* CLIP_SHAKE = "AM_Card_Shake";
    static constexpr double SHOW_SECONDS = 0.2;
    static constexpr double SHAKE_SECONDS = 0.3;

    Card();
    ~Card() override;

    // A new card from the card template, under `parent` at position 0, scale 1.
    static Card* Create(engine::Node* parent);
    // Builds the card's parts; the template registered under TEMPLATE calls it.
    static std::unique_ptr<Card> BuildDefault();
    static void RegisterTemplate();

    void Set(int id, int rank, int color, int style);
    void SetColor(int value);
    // Picks the face's sprites and inks from the rank, suit, face style and
    // the legibility settings (four colours, large index).
    void SetCardImage();
    // The ink of a suit's signs, as "#RRGGBB".
    static const char* InkFor(int color, bool fourColour);
    void SetCardBackStyle(const std::string& sprite);

    void Flip(bool flip, bool anim);
    void FlipUp(bool anim) { Flip(true, anim); }
    void FlipDown(bool anim) { Flip(false, anim); }
    void FlipWithAnim();
    void Shake();
    void StopShake();

    void SetParent(engine::Node* node, bool reset);
    void SetPosition(engine::Vec3 position) { localPosition = position; }
    void MoveToPosition(engine::Vec3 target, std::function<void()> callback, double duration);
    void SaveOldPosition();
    void ReturnToOldPosition();
    void RemoveFromCurrentStack();
    bool Test(Stack* destination);
    void SetCardImmovableState(bool immovable);

    int GetStackId() const;
    int GetIndexOnStack() const;
    bool IsUp() const { return isUp; }
    State GetState() const { return state; }
    void SetState(State s) { state = s; }
    bool IsIdel() const { return state == State::Idle; }
    engine::Vec3 GetHintPosition() const;
    engine::Vec3 GetScreenPosition() const;
    void Reset();
    Data GetData() const { return Data{Id, Color, Rank}; }
    int GetSaveState() const;
    void Load(int saveState);
    std::string ToString() const;
    const char* KindName() const override { return "Card"; }
    // The figure of a court card in face style `style`, as the four-colour
    // setting has it now; empty below the Jack.
    std::string CourtSprite(int style) const;

    // Face parts, visible for tests and renderers.
    bool isUp = false;
    Stack* stack = nullptr;
    std::string cardNum = "card_num_s{0}_{1}";
    std::string cardColorSmall = "card_color_s{0}_{1}_small";
    std::string cardColorBig = "card_color_s{0}_{1}_big";
    std::string cardColorPattern = "card_color_s{0}_{1}_{2}";
    engine::Vec3 oldPosition;
    engine::Node* oldParent = nullptr;
    State state = State::Idle;
    bool lifted = false;            // held in a drag: the shadow is the lifted one
    bool shadowBeforeLift = false;  // the pile's shadow, given back when put down
    engine::Node* face = nullptr;  // the animated part: everything drawn but the shadow
    engine::Image* faceBackground = nullptr;
    engine::Image* colorSmallImage = nullptr;
    engine::Image* colorBigImage = nullptr;
    engine::Image* colorBigPattern = nullptr;
    engine::Image* rankImage = nullptr;
    engine::Image* shadow = nullptr;
    engine::Image* cardBackImage = nullptr;
    engine::Image* cardImmovable = nullptr;
    std::unique_ptr<engine::AnimationPlayer> cardAnimation;
    UICardAnimCallback animCallback;
    int Id = 0;
    int Color = 0;
    int Rank = 0;
    int Style = 1;

private:
    void SetupClips();
};

const char* ToString(Card::State state);
// "{0}"-style placeholders filled in order.
std::string FormatPattern(const std::string& pattern, std::initializer_list<int> values);
