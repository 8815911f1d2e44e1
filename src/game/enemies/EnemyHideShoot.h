#pragma once
#include "game/enemies/PostSoldier.h"

namespace vx::game {

// Runs to his post at the alert and fires two groups of three shots with a long duck between.
class EnemyHideShoot : public PostSoldier {
    VX_COMPONENT(EnemyHideShoot, PostSoldier)
public:
    Routine StartShooting() override;
};

}  // namespace vx::game
