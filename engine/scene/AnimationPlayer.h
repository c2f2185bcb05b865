// Named animation clips on a node, with an end event per clip (the engine
// counterpart of an animator playing a clip and firing its last key's event).
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/scene/AnimationClip.h"
#include "engine/scene/Node.h"
#include "engine/tween/Tween.h"

namespace engine {

class AnimationPlayer {
public:
    explicit AnimationPlayer(const void* owner) : owner_(owner) {}
    ~AnimationPlayer() { Stop(); }

    void AddClip(const std::string& name, AnimationClip clip) { clips_[name] = std::move(clip); }
    bool HasClip(const std::string& name) const { return clips_.count(name) != 0; }
    // Starts the clip from its beginning, replacing whatever was playing.
    bool Play(const std::string& name);
    void Stop();  // no end event
    bool IsPlaying() const { return current_.IsActive(); }
    const std::string& CurrentClip() const { return currentName_; }

private:
    const void* owner_;
    std::map<std::string, AnimationClip> clips_;
    Tween current_;
    std::string currentName_;
};

}  // namespace engine
