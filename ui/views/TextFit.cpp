/*
 * Walks a node tree and shrinks the font of a text whose estimated line is too wide for its box.
 * The font size a text has when first met is remembered under its address, and later fits start
 * from that size. Repeated fits therefore do not shrink a text further, and a shorter string gets
 * its designed size back.
 */
#include "ui/views/TextFit.h"

#include <algorithm>

namespace ui {
namespace {
// One code point of UTF-8 at `i`; advances `i`.
char32_t NextCodePoint(const std::string& s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
    ++i;
    for (; extra > 0 && i < s.size(); --extra, ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    return cp;
}
bool IsWide(char32_t cp) {
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
           (cp >= 0xFFE0 && cp <= 0xFFE6);
}
}  // namespace

float TextFit::EstimateWidth(const std::string& text, float fontSize, bool bold) {
    float ems = 0;
    for (size_t i = 0; i < text.size();) {
        const char32_t cp = NextCodePoint(text, i);
        ems += IsWide(cp) ? 1.0f : cp == ' ' ? 0.32f : bold ? 0.64f : 0.6f;
    }
    return ems * fontSize;
}

void TextFit::FitOne(engine::Text* t) {
    auto it = designed_.find(t);
    if (it == designed_.end()) it = designed_.emplace(t, t->fontSize).first;
    const float design = it->second;
    const float width = EstimateWidth(t->text, design, t->bold);
    const float room = t->size.x * 0.96f;
    // A box 200 wide gives 192 of room. A text estimated at 240 in design size 30 gets 30 * 192 /
    // 240 = 24. The floor of 10 wins over the fit.
    t->fontSize = width > room && width > 0 ? std::max(10.f, design * room / width) : design;
}

void TextFit::Fit(engine::Node* root) {
    if (!root) return;
    if (auto* t = dynamic_cast<engine::Text*>(root); t && t->size.x > 0) FitOne(t);
    for (auto& child : root->Children()) Fit(child.get());
}

}  // namespace ui
