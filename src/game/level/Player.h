#pragma once
#include "engine/Behaviour.h"

namespace vx::game {

// The player figure: resets its animation code when the level starts.
class Player : public Behaviour {
    VX_COMPONENT(Player, Behaviour)
public:
    void OnStart() override;
    void checkCurrentGun();
};

}  // namespace vx::game
