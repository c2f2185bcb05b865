// The ad-break overlay ("KivAdBreak"): a second's notice over the whole
// screen before an advertisement of a network the configuration names in
// "ad_break". The facade shows, hides and brings it to the front; it takes
// presses so that nothing beneath is touched meanwhile.
#pragma once

#include <memory>

#include "engine/scene/Node.h"

namespace ui {

class KivAdBreak : public engine::Node {
public:
    static constexpr const char* ClassName = "KivAdBreak";
    KivAdBreak() : engine::Node(ClassName) {}
    static std::unique_ptr<engine::Node> Build();
};

}  // namespace ui
