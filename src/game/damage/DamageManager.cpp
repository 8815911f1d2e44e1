/*
 * Watches a soldier's hit points each frame and swaps the soldier for a corpse once they are used
 * up. OnFrame() picks a corpse variant at random and Dead() does the swap: it reports the kill,
 * builds the corpse in the soldier's pose and removes the soldier. HurtAnimation() is separate
 * from this and passes the hurt reaction to the behaviour that belongs to EnemyType.
 */
#include "game/damage/DamageManager.h"

#include <array>
#include <string_view>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Reflection.h"
#include "engine/World.h"
#include "engine/ByTypeName.h"
#include "game/damage/KillReport.h"

namespace vx::game {

VX_DESCRIBE(DamageManager) {
    t.VX_FIELD(deadbody)
        .VX_FIELD(hp)
        .VX_FIELD(healthBar)
        .VX_FIELD(EnemyType)
        .VX_OP(HurtAnimation)
        .VX_OP(Dead)
        .VX_OP(SwitchEnemeyLevelHealth);
}

namespace {
// The behaviour that takes the hurt reaction, by EnemyType 1-5.
constexpr std::array<std::string_view, 5> kHurtBehaviours = {"Enemy", "EnemyMachineGun", "EnemyPatrol",
                                                             "EnemyHiding", "EnemyHideShoot"};

// Reads the level through reflection, without including its class. An unknown field or a value
// that is not an integer gives 0, for which SwitchEnemeyLevelHealth() leaves `hp` alone.
int SelectedLevel() {
    const StaticFieldInfo* level = Types::FindStatic("LevelSelection", "selectedLevel");
    if (!level) return 0;
    const Json value = level->get();
    return value.is_number_integer() ? value.get<int>() : 0;
}
}  // namespace

void DamageManager::OnCreate() {
    // Every soldier has the same hit points; how many hits kill it depends on the gun.
    hp = kHitPoints;
}

void DamageManager::OnFrame() {
    if (hp > 0) return;
    if (deadbody.empty()) {
        // No corpse to swap in: such a soldier can never die (the validator reports it).
        if (!reportedNoCorpse_) Log::Error("DamageManager on '{}' has no corpse variants; it cannot die", entity()->Path());
        // `hp` stays used up, so later frames come here again; the flag keeps the error to one
        // line per soldier.
        reportedNoCorpse_ = true;
        return;
    }
    Dead(Random::Range(0, static_cast<int>(deadbody.size())));
}

void DamageManager::HurtAnimation() {
    // Types count from 1 and the table from 0, so type 3 picks entry 2, "EnemyPatrol". Types
    // outside the table have no hurt reaction.
    if (EnemyType < 1 || EnemyType > static_cast<int>(kHurtBehaviours.size())) return;
    const std::string_view kind = kHurtBehaviours[EnemyType - 1];
    if (EnemyType == 1) Log::Info("hurt and started again");
    if (Behaviour* enemy = byname::FindBehaviour(entity(), kind, false, true)) {
        enemy->Call("HurtAndShootAgain");
    } else if (!reportedNoBehaviour_) {
        reportedNoBehaviour_ = true;
        Log::Error("DamageManager on '{}': EnemyType {} but no {} on it", entity()->Path(), EnemyType, kind);
    }
}

// An index outside `deadbody` does nothing at all: no kill is counted and the soldier stays.
void DamageManager::Dead(int suffix) {
    if (suffix < 0 || suffix >= static_cast<int>(deadbody.size())) return;
    // The level decides on areas and victory with this kill counted, before the corpse exists.
    KillReport::Kill(world(), KillReport::kSoldierReward);

    Entity& enemy = *entity();
    const Transform& pose = enemy.transform();
    if (Entity* corpse = world().Instantiate(deadbody[suffix], pose.position(), pose.rotation())) {
        corpse->SetParent(enemy.parent(), true);
        // Comes after SetParent(), so the copied pose is the last one written to the corpse.
        CopyTransformsRecurse(enemy, *corpse);
        world().Destroy(corpse, kCorpseLifeTime);
    } else {
        // The kill is already counted here, so the soldier is removed even without a corpse.
        Log::Error("DamageManager on '{}': corpse template '{}' could not be made", enemy.Path(), deadbody[suffix].name);
    }
    world().Destroy(&enemy, kRemoveAfterDeath);
    // Destroy() above waits for kRemoveAfterDeath, so the soldier is switched off at once. Its
    // `hp` is not restored; running OnFrame() on it again would count a second kill.
    enemy.SetActive(false);
}

// Matches the two trees by name, walking the corpse's side. A corpse child without a namesake
// keeps its template pose along with everything below it, and parts that only the soldier has are
// ignored. Each node is posed before its children.
void DamageManager::CopyTransformsRecurse(const Entity& src, Entity& dst) {
    dst.transform().SetPosition(src.transform().position());
    dst.transform().SetRotation(src.transform().rotation());
    for (const auto& child : dst.children())
        if (const Entity* namesake = src.FindChild(child->name)) CopyTransformsRecurse(*namesake, *child);
}

// Replaces the value from OnCreate() for levels 1 to 3; any other level keeps the `hp` it has.
void DamageManager::SwitchEnemeyLevelHealth() {
    switch (SelectedLevel()) {
        case 1: hp = 10; break;
        case 2: hp = 20; break;
        case 3: hp = 10; break;
        default: break;
    }
}

}  // namespace vx::game
