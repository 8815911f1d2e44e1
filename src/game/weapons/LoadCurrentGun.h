#pragma once
#include "engine/Behaviour.h"

namespace vx::game {

// One slot of the gun shop: keeps its label and buy button in step with what is owned.
class LoadCurrentGun : public Behaviour {
    VX_COMPONENT(LoadCurrentGun, Behaviour)
public:
    int gunIndx = 0;
    Handle<Entity> equipText;
    Handle<Entity> Buybtn;
    Handle<Entity> cash;

    void OnFrame() override;
};

}  // namespace vx::game
