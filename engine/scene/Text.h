// A drawable leaf: a line of text.
#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/scene/Node.h"

namespace engine {

enum class TextAlign { Left, Center, Right };

class Text : public Node {
public:
    // A lone argument goes to Node as the name, not to the line shown: Text("Score") keeps an
    // empty text until the field is assigned.
    explicit Text(std::string name = {}, std::string value = {}) : Node(std::move(name)), text(std::move(value)) {}
    std::string text;
    float fontSize = 28;
    Color color = Color::White();
    TextAlign align = TextAlign::Center;
    bool bold = false;
    const char* KindName() const override { return "Text"; }
};

}  // namespace engine
