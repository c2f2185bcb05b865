// Ease curves of the tween facility, kept apart from the sequencing.
#pragma once

namespace engine {

enum class Ease { Linear, OutQuad, OutCubic, InOutQuad, InCubic, OutBack };

// The curve a tween gets when none is asked for.
inline constexpr Ease DEFAULT_EASE = Ease::OutQuad;

float Evaluate(Ease ease, float t);  // t in [0, 1] -> eased progress

}  // namespace engine
