// Keyboard play on the card table: a focus that walks the piles and the
// movable cards, picking a run up and putting it down through the same move
// operation as a drag, and the desktop's shortcut keys. The window and the
// automation driver both feed key names here.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine {
class Image;
class Node;
}  // namespace engine
class Card;
class Stack;
class GameController;

// A key as SDL names it, lower-cased, with its modifiers.
struct KeyPress {
    std::string name;  // "left", "space", "return", "z", "f2", ...
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    // "ctrl+shift+z", "Left", "F11"; none when the text names no key.
    static std::optional<KeyPress> Parse(const std::string& text);
};

class TableKeys {
public:
    // What only the host can do.
    struct HostActions {
        std::function<void()> back;
        std::function<void()> toggleFullScreen;
    };

    explicit TableKeys(GameController& controller);
    ~TableKeys();

    // True when the key means something here.
    bool Handle(const KeyPress& key, const HostActions& host);
    // Keeps the focus frame on its card as cards move and piles change.
    void Update();
    // A new table: nothing picked up, focus on the first pile.
    void Reset();

    int FocusPile() const { return pile_; }
    int FocusCard() const { return card_; }  // -1: the pile itself
    int PickedPile() const { return pickedPile_; }
    int PickedCard() const { return pickedCard_; }

private:
    bool Playable() const;
    Stack* PileAt(int id) const;
    int LastTableau() const;
    int DeepestMovable(int pile) const;
    bool Movable(int pile, int index) const;
    void FocusOn(int pile);
    void StepCard(int delta);
    void PickOrPut();
    void Cancel();
    void Deal();
    void AnnounceFocus();
    void PlaceFrame(engine::Image* frame, int pile, int index);
    engine::Image* MakeFrame(const char* name, const char* colour);

    GameController& controller_;
    int pile_ = 0;
    int card_ = -1;
    int pickedPile_ = -1;
    int pickedCard_ = -1;
    bool focusShown_ = false;  // the frame appears with the first key
    engine::Image* focusFrame_ = nullptr;
    engine::Image* pickedFrame_ = nullptr;
};

// Names for what spoken play says.
std::string CardName(const Card& card);
