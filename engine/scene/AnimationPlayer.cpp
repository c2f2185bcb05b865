/*
 * Plays one clip at a time by running its sampling function from a linear tween, whose completion
 * fires the clip's end event.
 */
#include "engine/scene/AnimationPlayer.h"

#include "engine/tween/Tweens.h"

namespace engine {

bool AnimationPlayer::Play(const std::string& name) {
    auto it = clips_.find(name);
    if (it == clips_.end()) return false;
    Stop();
    currentName_ = name;
    AnimationClip& clip = it->second;
    if (clip.sample) clip.sample(0);
    // The tween keeps its own copies, so AddClip may replace this clip while it plays.
    auto sample = clip.sample;
    auto endEvent = clip.endEvent;
    current_ = Tweens::Custom(owner_, clip.seconds, [sample](float t) {
                   if (sample) sample(t);
               })
                   .SetEase(Ease::Linear)
                   .OnComplete([endEvent] {
                       if (endEvent) endEvent();
                   });
    return true;
}

void AnimationPlayer::Stop() {
    current_.Kill(false);
    current_ = Tween();
}

}  // namespace engine
