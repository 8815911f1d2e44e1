#pragma once
#include "game/enemies/PostSoldier.h"

namespace vx::game {

// The rifleman: runs to his post at the alert and fires three aimed shots a cycle.
class Enemy : public PostSoldier {
    VX_COMPONENT(Enemy, PostSoldier)
public:
    void FireSound();
    Routine StartShooting() override;
};

}  // namespace vx::game
