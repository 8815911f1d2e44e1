/*
 * Kills through DamageManager::Dead instead of lowering hp, then empties the bar, spawns the skull
 * effect and reports the head shot. Without a soldier none of this happens.
 */
#include "game/damage/Hit_Head.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "game/damage/BlastParts.h"
#include "game/damage/DamageManager.h"
#include "game/damage/HealthBarInset.h"
#include "game/damage/KillReport.h"

namespace vx::game {

VX_DESCRIBE(Hit_Head) { t.VX_FIELD(headSkull); }

void Hit_Head::OnHit(const RaycastHit& hit, AS_Bullet&) {
    DamageManager* soldier = BlastParts::Soldier(ref_, *this, RootObject);
    if (!soldier) return;
    Log::Info("die here");
    soldier->Dead(0);
    // A missing bar or skull is only reported; the head shot still counts.
    if (GUITexture* bar = soldier->healthBar.get()) HealthBarInset::Clear(*bar);
    else ref_.Report(*this, "healthBar", "of the soldier is not set");
    if (headSkull.empty()) ref_.Report(*this, "headSkull", "is not set");
    else world().Instantiate(headSkull, transform().position(), transform().rotation());
    AddAudio(hit.point);
    KillReport::HeadShot(KillReport::kHeadShotReward);
}

}  // namespace vx::game
