#pragma once
#include "engine/Behaviour.h"

namespace vx::game {

// Keeps a crosshair level: the roll of its world rotation is held at 0.
class CrossHairRotation : public Behaviour {
    VX_COMPONENT(CrossHairRotation, Behaviour)
public:
    void OnFrame() override;
};

}  // namespace vx::game
