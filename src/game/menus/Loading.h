#pragma once
#include <string>

#include "engine/Behaviour.h"

namespace vx::game {

// The loading screen. For now only the name of the scene it is to load next, which every
// transition through it sets; the screen itself comes with the menus.
class Loading : public Behaviour {
    VX_COMPONENT(Loading, Behaviour)
public:
    static std::string nextlevel;
};

}  // namespace vx::game
