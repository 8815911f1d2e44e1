#pragma once
// A vehicle's bullet receiver, as tanks and enemy helicopters have it: bullets and grenades wear
// its points down by the selected gun's damage, the health bar follows, and with no points left a
// vehicle still in the fight blows up, each kind in its own way.
#include "engine/render/GUITexture.h"
#include "engine/render/Material.h"
#include "game/core/Refs.h"
#include "game/damage/VehicleDamage.h"
#include "game/weapons/AS_BulletHiter.h"

namespace vx::game {

class VehicleHit : public AS_BulletHiter {
    VX_COMPONENT(VehicleHit, AS_BulletHiter)
public:
    Handle<GUITexture> healthBar;
    Handle<Entity> blastParticle;
    int objectHealth = 0;
    float radius = 1000;
    float power = 1000;
    Material objectBlastMaterial;
    int healthDecreaseFactor = 0;
    float healthBarDecreaseValue = 0;
    float healthBarDecreaseValueWidth = 0;

    static constexpr float kGunCheckDelay = 0.1f;
    static constexpr float kBarCheckDelay = 0.5f;
    static constexpr float kBlastMass = 10;

    void OnStart() override;
    void OnHit(const RaycastHit& hit, AS_Bullet& bullet) override;

    void CheckGunDamage();
    void CheckBarDecrease();
    virtual void BlastObject() = 0;

protected:
    // `table`: the damage of each gun to this kind; `behaviour`: the kind's fighting behaviour.
    VehicleHit(VehicleDamage::Table table, const char* behaviour) : table_(table), behaviour_(behaviour) {}

    // `weight` bullets' worth of damage (a grenade's blast weighs more).
    void TakeDamage(int weight);
    RefCheck ref_;

private:
    bool StillFighting();

    VehicleDamage::Table table_;
    const char* behaviour_;
};

}  // namespace vx::game
