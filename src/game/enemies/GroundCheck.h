#pragma once
#include "engine/Behaviour.h"

namespace vx::game {

// Drops an object off its carrier once it touches the ground: it becomes a top-level object and
// no longer moves with the carrier.
class GroundCheck : public Behaviour {
    VX_COMPONENT(GroundCheck, Behaviour)
public:
    void OnCollisionBegan(const Collision& contact) override;
};

}  // namespace vx::game
