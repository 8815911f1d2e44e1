#pragma once
// An enemy soldier's hit points and health bar. Hits are written from outside (the receivers
// lower hp, shrink the bar, ask for the hurt reaction); the manager notices death on its next
// frame, reports the kill and swaps the animated soldier for a posed corpse.
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Entity.h"
#include "engine/render/GUITexture.h"

namespace vx::game {

class DamageManager : public Behaviour {
    VX_COMPONENT(DamageManager, Behaviour)
public:
    std::vector<Prefab> deadbody;  // corpse variants, posed like the soldier when it dies
    int hp = 100;
    Handle<GUITexture> healthBar;
    int EnemyType = 0;  // which behaviour takes the hurt reaction (see HurtAnimation)

    static constexpr int kHitPoints = 10;
    static constexpr float kCorpseLifeTime = 8;
    static constexpr float kRemoveAfterDeath = 1;

    void OnCreate() override;
    void OnFrame() override;

    // The behaviour named by EnemyType plays its hurt reaction and fires again later.
    void HurtAnimation();
    // Kills the soldier at once with corpse variant `suffix`; a variant that does not exist
    // does nothing.
    void Dead(int suffix);
    void SwitchEnemeyLevelHealth();

    // Places `dst` where `src` is, then each child of `dst` on the child of `src` with the same
    // name, all the way down; children without a namesake keep their own pose.
    static void CopyTransformsRecurse(const Entity& src, Entity& dst);

private:
    bool reportedNoCorpse_ = false;
    bool reportedNoBehaviour_ = false;
};

}  // namespace vx::game
