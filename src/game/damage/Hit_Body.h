#pragma once
// A soldier's body: each hit plays the hurt reaction and wears the soldier down by the
// selected gun's damage. The soldier's own damage state notices when it is dead.
#include "game/core/Refs.h"
#include "game/weapons/AS_BulletHiter.h"

namespace vx::game {

class Hit_Body : public AS_BulletHiter {
    VX_COMPONENT(Hit_Body, AS_BulletHiter)
public:
    int healthDecreaseFactor = 0;
    float healthBarDecreaseValue = 0;       // pixels of bar one hit takes
    float healthBarDecreaseValueWidth = 0;  // hits that empty the bar

    static constexpr float kGunCheckDelay = 0.3f;
    static constexpr float kBarCheckDelay = 0.5f;

    void OnStart() override;
    void OnHit(const RaycastHit& hit, AS_Bullet& bullet) override;

    // Damage and bar steps of the gun selected now.
    void CheckGunDamage();
    // Bar step from the soldier's bar as it is now.
    void CheckBarDecrease();

private:
    RefCheck ref_;
};

}  // namespace vx::game
