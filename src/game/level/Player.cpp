#include "game/level/Player.h"

#include "game/core/SceneFx.h"

namespace vx::game {

VX_DESCRIBE(Player) { t.VX_OP(checkCurrentGun); }

void Player::OnStart() {
    fx::SetAnimatorInt(entity(), "playerCount", 0);
    Schedule("checkCurrentGun", 0.1f);
}

// Kept as a scheduled step with nothing to do: the gun controller chooses the gun itself.
void Player::checkCurrentGun() {}

}  // namespace vx::game
