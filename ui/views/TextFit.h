// Keeps the texts of a view inside their boxes: a text whose estimated
// width at its designed size runs past its box is drawn smaller. The
// estimate is generous (wide East Asian characters one em, others well over
// half an em), so a fitted text never runs out of its box.
#pragma once

#include <map>
#include <string>

#include "engine/scene/Text.h"

namespace ui {

class TextFit {
public:
    // The estimated width of `text` at `fontSize`.
    static float EstimateWidth(const std::string& text, float fontSize, bool bold = false);
    // Fits every shown or hidden text below `root`, each from its designed size.
    void Fit(engine::Node* root);

private:
    void FitOne(engine::Text* t);
    std::map<const engine::Text*, float> designed_;
};

}  // namespace ui
