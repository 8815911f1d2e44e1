#pragma once
#include "engine/Behaviour.h"
#include "game/core/Refs.h"

namespace vx::game {

// Drives straight to its target without turning and stops there.
class JeepMovement : public Behaviour {
    VX_COMPONENT(JeepMovement, Behaviour)
public:
    Handle<Entity> target;
    float speed = 0;  // units per second

    void OnFrame() override;

private:
    RefCheck ref_;
};

}  // namespace vx::game
