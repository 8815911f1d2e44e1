#pragma once
#include "engine/Behaviour.h"

namespace vx::game {

// The level-selection screen. For now only its record of the chosen level, which the level
// scenes read; the screen itself comes with the menus.
class LevelSelection : public Behaviour {
    VX_COMPONENT(LevelSelection, Behaviour)
public:
    // The level chosen last, 1-based; survives scene changes.
    static int selectedLevel;
};

}  // namespace vx::game
