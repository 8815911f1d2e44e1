#pragma once
#include "engine/Behaviour.h"

namespace vx::game {

// Spins its object about its own axes (rotor blades).
class ObjectRotateTo : public Behaviour {
    VX_COMPONENT(ObjectRotateTo, Behaviour)
public:
    float xSpeed = 0;  // degrees per second
    float ySpeed = 0;
    float zSpeed = 0;

    void OnFrame() override;
};

}  // namespace vx::game
