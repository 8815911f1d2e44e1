#pragma once
// Easing curves: progress 0..1 in, eased progress out (0 at 0, 1 at 1; "back", "elastic" and
// "spring" overshoot on the way). Names are the usual ones: "linear", "easeOutExpo",
// "easeInOutSine", "spring" ...
#include <string_view>

namespace vx {

enum class Ease {
    Linear, Spring,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
    InElastic, OutElastic, InOutElastic,
};

float Evaluate(Ease ease, float t);
// Case-insensitive; false (and `out` unchanged) for a name that is not a curve.
bool ParseEase(std::string_view name, Ease& out);
const char* EaseName(Ease ease);

}  // namespace vx
