/*
 * Registers the alert, running and aiming state by name for the soldier kinds that share it.
 */
#include "game/enemies/AlertSoldier.h"

namespace vx::game {

VX_DESCRIBE(AlertSoldier) {
    t.VX_FIELD(speed)
        .VX_FIELD(distance)
        .VX_FIELD(isAlert)
        .VX_FIELD(isRunning)
        .VX_FIELD(isReached)
        .VX_FIELD(yRot)
        .VX_FIELD(shootStartTime);
}

}  // namespace vx::game
