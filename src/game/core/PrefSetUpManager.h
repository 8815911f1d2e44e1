#pragma once
#include "engine/Behaviour.h"
#include "game/core/DateTimeText.h"

namespace vx::game {

// First-run set-up: seeds the time-stamp keys of the timed rewards and bonuses once.
class PrefSetUpManager : public Behaviour {
    VX_COMPONENT(PrefSetUpManager, Behaviour)
public:
    LocalDateTime nextTime;

    void OnCreate() override;
};

}  // namespace vx::game
