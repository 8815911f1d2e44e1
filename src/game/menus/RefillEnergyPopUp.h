#pragma once
#include "engine/Behaviour.h"
#include "game/core/Refs.h"

namespace vx::game {

// The energy refill popup: a full refill for coins, or a video for one energy.
class RefillEnergyPopUp : public Behaviour {
    VX_COMPONENT(RefillEnergyPopUp, Behaviour)
public:
    Handle<Entity> BuyEnergyStuff;
    Handle<Entity> EnergyFilledStuff;

    static Handle<RefillEnergyPopUp> _instance;
    static constexpr int kRefillPrice = 1000;

    void OnEnable() override;
    void OnStart() override;

    void ClosePopUp();
    void WatchVideoToFillEnergy();
    void fillingenergyz();
    // `go` is the pressed control; its first child's text tells the result.
    void RefillWithCash(Entity* go);

private:
    void ShowOffer();
    RefCheck ref_;
};

}  // namespace vx::game
