#pragma once
// Line breaking for texts in Chinese, Japanese and Korean, which a font
// library would otherwise break between any two characters: a line never
// starts with closing punctuation or a small kana, never ends with opening
// punctuation, and Latin words and Hangul words stay whole. Stateless.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The width of a piece of text in pixels, as the font at hand draws it.
using TextMeasure = std::function<int(std::string_view)>;

// The text with '\n' put where its lines must break to fit `width`; its own
// '\n' are kept. A piece that cannot be broken and is wider than `width`
// stays on a line of its own (the drawing code cuts it as it must).
std::string BreakLines(std::string_view text, int width, const TextMeasure& measure);

}  // namespace engine
