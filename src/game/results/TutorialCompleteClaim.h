#pragma once
#include "engine/Behaviour.h"

namespace vx::game {

// The popup on level selection that pays the reward for finishing the tutorial, once.
class TutorialCompleteClaim : public Behaviour {
    VX_COMPONENT(TutorialCompleteClaim, Behaviour)
public:
    static Handle<TutorialCompleteClaim> _instance;
    static constexpr int kReward = 500;

    Handle<Entity> claimParticle;

    void OnStart() override;
    void ClaimReward();
};

}  // namespace vx::game
