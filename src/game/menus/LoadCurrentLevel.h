#pragma once
#include "engine/Behaviour.h"

namespace vx::game {

// A level button: records the level as the chosen one and goes on to the gun shop.
class LoadCurrentLevel : public Behaviour {
    VX_COMPONENT(LoadCurrentLevel, Behaviour)
public:
    int currentLevel = 0;

    void LoadLevel();
    void LoadNext();
};

}  // namespace vx::game
