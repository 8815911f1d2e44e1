// The soldier templates as scenes use them: each kind's copy has its behaviour, the colliders
// the hit receivers sit on, a muzzle, an animator whose controller answers every trigger the
// kind fires; in combat it hurts the player without a single error. Corpses keep the bone names.
#include <gtest/gtest.h>

#include <set>

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ByTypeName.h"
#include "SoldierWorld.h"

namespace vx::game::test {
namespace {

// Instantiates the real soldier and corpse prefabs and checks them part by part, then lets them
// run in the test world. A living soldier is found by the type name of its behaviour, given a post
// and a player to aim at, and stepped through a second of peace and a long alert while its
// animator states are collected. Corpses go through the same bone check but have to stay silent.
// The frames are stepped directly instead of through Run, which looks only at soldiers built by
// Make and would reset their triggers.
class SoldierTemplatesTest : public SoldierTest {
protected:
    // Levels have the camera the soldiers' health bars follow.
    SoldierTemplatesTest() {
        Entity* camera = world->CreateEntity("HealthCam");
        camera->tag = "HealthCamera";
        camera->AddComponent<Camera>();
    }
};

// Paths are relative to the template's root, and both tests share the list, so a bone renamed in
// one template has to be renamed in the soldiers and the corpses alike.
const char* const kBones[] = {"Hips", "Hips/Spine", "Hips/Spine/Chest", "Hips/Spine/Chest/Neck",
                              "Hips/Spine/Chest/Neck/Head", "Hips/Spine/Chest/UpperArmR/LowerArmR/HandR",
                              "Hips/Spine/Chest/UpperArmL/LowerArmL/HandL", "Hips/UpperLegR/LowerLegR/FootR",
                              "Hips/UpperLegL/LowerLegL/FootL", "Hips/Spine/Chest/Weapon/Muzzle"};

TEST_F(SoldierTemplatesTest, EveryKindFightsFromItsTemplateWithoutErrors) {
    struct Case {
        const char* templateName;
        const char* kind;
        std::vector<std::string> states;  // what the animator must reach in a fight
    };
    // The states listed are the ones that must turn up; others may occur as well. The shotgunner
    // and the sniper are expected to return to Idle between shots, where the other kinds use
    // ShootIdle.
    const std::vector<Case> cases = {
        {"SoldierRifleman", "Enemy", {"Run", "ShootIdle", "Shoot", "Reload"}},
        {"SoldierMachineGunner", "EnemyMachineGun", {"ShootIdle", "Shoot", "Reload"}},
        {"SoldierPatroller", "EnemyPatrol", {"Walk", "ShootIdle", "Shoot", "Reload"}},
        {"SoldierHider", "EnemyHiding", {"Walk", "Run", "ShootIdle", "Shoot", "Hide"}},
        {"SoldierHideShooter", "EnemyHideShoot", {"Run", "ShootIdle", "Shoot", "Hide"}},
        {"SoldierShotgunner", "EnemyShotGun", {"Shoot", "Reload", "Idle"}},
        {"SoldierSniper", "EnemySniper", {"Shoot", "Reload", "Idle"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateName);
        Log::ClearLines();
        hurts.clear();
        Entity* post = Post("post", {0, 0, 2});
        Entity* soldier = world->Instantiate(Prefab{c.templateName}, Vec3(0, 0, 0), Math::kIdentity);
        ASSERT_NE(soldier, nullptr);
        Component* kind = byname::ComponentOn(soldier, c.kind);
        ASSERT_NE(kind, nullptr);
        // The kinds name their posts differently, so whichever of these fields a type has is
        // pointed at the same post. It is written as a path, which means the post must already be
        // in the world.
        for (const char* field : {"target", "target1", "target2", "runningTarget"})
            if (kind->GetType().FindField(field)) byname::WriteField(*kind, field, post->Path());
        for (const char* bone : kBones) EXPECT_NE(soldier->FindDescendantPath(bone), nullptr) << bone;
        for (const char* part : {"Hips/Spine/Chest/Body", "Hips/Spine/Chest/Neck/Head"}) {
            Entity* e = soldier->FindDescendantPath(part);
            // The lines below read through this pointer, so a missing part ends the test here
            // instead of crashing it.
            ASSERT_NE(e, nullptr) << part;
            EXPECT_EQ(e->tag, "Enemy") << part;
            EXPECT_NE(e->GetComponent<Collider>(), nullptr) << part;
        }
        auto* muzzle = soldier->FindDescendantPath("Hips/Spine/Chest/Weapon/Muzzle")->GetComponent<EnemyShoot>();
        ASSERT_NE(muzzle, nullptr);
        muzzle->player = player;

        Animator* animator = soldier->GetComponent<Animator>();
        std::set<std::string> reached;
        // 2400 frames are 40 s: one of peace and 39 of alert, enough to reach the later states
        // such as Reload or Hide.
        for (int i = 0; i < 60 * 40; ++i) {
            GameManager::sendAlert = i >= 60;  // a second of peace first
            world->StepFrames(1, 60.0f);
            // Sampled once after each frame into a set, so neither the order nor the duration of
            // the states matters.
            reached.insert(std::string(animator->currentState()));
        }
        for (const std::string& s : c.states) EXPECT_TRUE(reached.count(s)) << s;
        EXPECT_LT(gm->playerHealth, kStartHealth) << "he hurts the player";
        // Info lines are allowed; one line of another level fails the row and prints its text. The
        // log was cleared before the template was instantiated, so complaints from its set-up
        // count too.
        for (const LogLine& l : Log::Lines()) EXPECT_EQ(l.level, LogLevel::Info) << l.text;
        world->DestroyImmediate(soldier);
        world->DestroyImmediate(post);
        GameManager::sendAlert = false;
    }
}

// A corpse still carries its EnemyShoot, but disabled, and its body lacks the "Enemy" tag that a
// living soldier's body has. Half a second of frames must pass without one log line, not even an
// Info one.
TEST_F(SoldierTemplatesTest, CorpsesKeepTheBonesAndNeitherFireNorCountAsEnemies) {
    for (const char* name : {"deadbody", "deadbody_front", "deadbody_side"}) {
        SCOPED_TRACE(name);
        Log::ClearLines();
        Entity* corpse = world->Instantiate(Prefab{name}, Vec3(0, 0, 0), Math::kIdentity);
        ASSERT_NE(corpse, nullptr);
        for (const char* bone : kBones) EXPECT_NE(corpse->FindDescendantPath(bone), nullptr) << bone;
        EXPECT_NE(corpse->FindDescendantPath("Hips/Spine/Chest/Body")->tag, "Enemy");
        EXPECT_FALSE(corpse->FindDescendantPath("Hips/Spine/Chest/Weapon/Muzzle")->GetComponent<EnemyShoot>()->enabled());
        world->StepFrames(30, 60.0f);
        EXPECT_TRUE(Log::Lines().empty());
        world->DestroyImmediate(corpse);
    }
}

}  // namespace
}  // namespace vx::game::test
