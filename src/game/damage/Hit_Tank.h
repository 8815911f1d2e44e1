#pragma once
// A tank: bullets and grenades wear it down by the selected gun's damage; with no points left
// it stops fighting, burns and is counted as a kill. Its `power` is the upward push of the blast.
#include "game/damage/VehicleHit.h"

namespace vx::game {

class Hit_Tank : public VehicleHit {
    VX_COMPONENT(Hit_Tank, VehicleHit)
public:
    Material objectBlastMaterialGun;
    Handle<Entity> gunMaterial;  // the gun's mesh, which takes objectBlastMaterialGun

    static constexpr float kRemoveAfterBlast = 5;

    Hit_Tank();
    void OnHit(const RaycastHit& hit, AS_Bullet& bullet) override;

    // A grenade's blast: `value` bullets' worth of damage at once.
    void DamageTank(int value);
    void BlastObject() override;
};

}  // namespace vx::game
