#pragma once
// Removes a short-lived object (an effect, debris) a set time after it is made.
#include "engine/Behaviour.h"

namespace vx::game {

class DestroyObjectInTime : public Behaviour {
    VX_COMPONENT(DestroyObjectInTime, Behaviour)
public:
    float time = 0;  // seconds

    void OnCreate() override;
};

}  // namespace vx::game
