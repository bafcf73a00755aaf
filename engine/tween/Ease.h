#pragma once
// Ease curves for tweens: each maps linear progress t in 0..1 to eased progress, with exactly
// 0 at t = 0 and exactly 1 at t = 1 so a finished tween lands on its end value.
namespace engine {

enum class Ease {
    Linear,   // t
    InSine,   // 1 - cos(t * pi / 2): starts slowly, arrives at full speed
    OutCirc,  // sqrt(1 - (t - 1)^2): starts fast, settles gently
};

// Eased progress of `t` (clamped to 0..1 first).
float EaseValue(Ease ease, float t);

}  // namespace engine
