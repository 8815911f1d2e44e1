#pragma once
#include <vector>

#include "engine/Behaviour.h"

namespace vx::game {

// Shows one of several alternative props, chosen at random, with its health bar.
class RandomlyActivate : public Behaviour {
    VX_COMPONENT(RandomlyActivate, Behaviour)
public:
    std::vector<Handle<Entity>> allObjects;
    std::vector<Handle<Entity>> allHealthGui;  // one per entry of allObjects
    int randomObjectNumber = 0;

    void OnCreate() override;
};

}  // namespace vx::game
