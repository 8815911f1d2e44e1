#pragma once
#include "engine/Behaviour.h"

namespace vx::game {

// On an enemy of a train level: its removal counts toward the train's current group.
class OnDestroyEnemy : public Behaviour {
    VX_COMPONENT(OnDestroyEnemy, Behaviour)
public:
    void OnRemove() override;
};

}  // namespace vx::game
