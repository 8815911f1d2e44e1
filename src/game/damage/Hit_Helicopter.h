#pragma once
// An enemy helicopter: bullets and grenades wear it down by the selected gun's damage; with
// no points left it stops flying, tips over, falls and is counted as a kill.
#include "game/damage/VehicleHit.h"

namespace vx::game {

class Hit_Helicopter : public VehicleHit {
    VX_COMPONENT(Hit_Helicopter, VehicleHit)
public:
    static constexpr float kFallForce = -5000;
    static constexpr float kTipDegrees = 20;
    static constexpr float kTipRate = 10;

    Hit_Helicopter();

    // A grenade's blast: `value` bullets' worth of damage at once.
    void DamageHeli(int value);
    void BlastObject() override;
};

}  // namespace vx::game
