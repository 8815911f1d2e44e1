#pragma once
#include "engine/Behaviour.h"

namespace vx::game {

// Spins a display object with the pointer.
class ObjectRotateWithMouse : public Behaviour {
    VX_COMPONENT(ObjectRotateWithMouse, Behaviour)
public:
    float RotationSpeed = 5;
    void OnFrame() override;
};

}  // namespace vx::game
