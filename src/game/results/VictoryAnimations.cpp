/*
 * Hides its own entity at start, then sets up the entrance tweens: the ribbons wait 0.5 s and
 * slide for 0.4 s, while the title scales for 1 s without delay. A missing reference skips just
 * its own tween.
 */
#include "game/results/VictoryAnimations.h"

#include "engine/tween/Tween.h"

namespace vx::game {

VX_DESCRIBE(VictoryAnimations) { t.VX_FIELD(imageTop).VX_FIELD(imageBottom).VX_FIELD(victoryTitle); }

void VictoryAnimations::OnStart() {
    entity()->SetActive(false);
    const TweenOptions slide{.time = 0.4f, .delay = 0.5f, .ease = Ease::OutExpo};
    if (Entity* top = ref_(*this, imageTop, "imageTop")) Tween::MoveFrom(top, Axes{.x = -800.0f}, slide);
    if (Entity* bottom = ref_(*this, imageBottom, "imageBottom")) Tween::MoveFrom(bottom, Axes{.x = 900.0f}, slide);
    if (Entity* title = ref_(*this, victoryTitle, "victoryTitle"))
        Tween::ScaleFrom(title, Axes{.x = 2.5f, .y = 2.5f}, {.time = 1, .ease = Ease::OutElastic});
}

}  // namespace vx::game
