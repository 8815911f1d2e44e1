#pragma once
// A tank: bullets and grenades wear it down by the selected gun's damage; with no points left
// it stops fighting, burns and is counted as a kill.
#include "engine/render/GUITexture.h"
#include "engine/render/Material.h"
#include "game/core/Refs.h"
#include "game/weapons/AS_BulletHiter.h"

namespace vx::game {

class Hit_Tank : public AS_BulletHiter {
    VX_COMPONENT(Hit_Tank, AS_BulletHiter)
public:
    Handle<GUITexture> healthBar;
    Handle<Entity> blastParticle;
    int objectHealth = 0;
    float radius = 1000;
    float power = 1000;  // the upward push of the blast
    Material objectBlastMaterial;
    Material objectBlastMaterialGun;
    Handle<Entity> gunMaterial;  // the gun's mesh, which takes objectBlastMaterialGun
    int healthDecreaseFactor = 0;
    float healthBarDecreaseValue = 0;
    float healthBarDecreaseValueWidth = 0;

    static constexpr float kGunCheckDelay = 0.1f;
    static constexpr float kBarCheckDelay = 0.5f;
    static constexpr float kBlastMass = 10;
    static constexpr float kRemoveAfterBlast = 5;

    void OnStart() override;
    void OnHit(const RaycastHit& hit, AS_Bullet& bullet) override;

    void CheckGunDamage();
    void CheckBarDecrease();
    // A grenade's blast: `value` bullets' worth of damage at once.
    void DamageTank(int value);
    void BlastObject();

private:
    void TakeDamage(int weight);
    bool StillFighting();
    RefCheck ref_;
};

}  // namespace vx::game
