#pragma once
#include "engine/Behaviour.h"
#include "game/core/Refs.h"

namespace vx::game {

// The banner's entrance on the level-complete screen: the two ribbons slide in from the sides
// and the title springs down from a large size.
class VictoryAnimations : public Behaviour {
    VX_COMPONENT(VictoryAnimations, Behaviour)
public:
    Handle<Entity> imageTop;
    Handle<Entity> imageBottom;
    Handle<Entity> victoryTitle;

    void OnStart() override;

private:
    RefCheck ref_;
};

}  // namespace vx::game
