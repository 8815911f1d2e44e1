#pragma once
#include "engine/Behaviour.h"

namespace vx::game {

// Hides the swipe hint after `val` seconds; in the first tutorial that also starts play.
class swipedisable : public Behaviour {
    VX_COMPONENT(swipedisable, Behaviour)
public:
    int val = 0;
    void OnStart() override;
    void close();
};

}  // namespace vx::game
