// The launcher's grenade fired at vehicles and barrels as the game ships them: where its flight
// ends on a target, its blast volume reaches that target as well, whichever part of the frame
// (a physics step, or the frame's own rays) the hit fell in.
#include <gmock/gmock.h>

#include <functional>

#include "engine/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/GUITexture.h"
#include "game/damage/Hit_Object.h"
#include "game/damage/Hit_Tank.h"
#include "support/TestWorld.h"

namespace vx::game::test {
namespace {

class GrenadeContactTest : public vx::test::WorldTest {
protected:
    GrenadeContactTest() {
        world->GetSystem<PhysicsWorld>();
        Entity* ground = world->CreateEntity("Ground");  // the barrel stands on it
        ground->transform().SetPosition(Vec3(0, -0.5f, 0));
        ground->AddComponent<BoxCollider>()->size = Vec3(200, 1, 200);
    }

    // A grenade launched `distance` in front of `target`'s collider, straight at its middle.
    Handle<Entity> Launch(const Entity& target, float distance) {
        const BoxCollider* box = target.GetComponent<BoxCollider>();
        const Vec3 aim = target.transform().TransformPoint(box ? box->center : Vec3(0));
        const Vec3 from = aim - Vec3(0, 0, distance);
        return Handle<Entity>(world->Instantiate(Prefab{"AS_Granade"}, from, Quat()));
    }
    // Frames until the grenade is gone (its flight ended), at most three seconds.
    void FlyOut(const Handle<Entity>& grenade) {
        for (int i = 0; i < 180 && grenade; ++i) Frames(1);
        EXPECT_FALSE(grenade) << "the grenade bursts on its target";
    }
};

struct Target {
    const char* prefab;
    // Readies a fresh copy; returns a check of what the burst did to it.
    std::function<std::function<void()>(Entity&)> arm;
};

TEST_F(GrenadeContactTest, AGrenadeThatBurstsOnATargetBlastsItThroughItsVolumeEveryTime) {
    const Target targets[] = {
        {"EnemyTank",
         [](Entity& tank) -> std::function<void()> {
             auto* hit = tank.GetComponent<Hit_Tank>();
             EXPECT_TRUE(hit);
             if (!hit) return [] {};
             hit->healthDecreaseFactor = 1;
             hit->healthBar = tank.world().CreateEntity("TankBar")->AddComponent<GUITexture>();
             hit->healthBar->pixelInset = Rect{0, 0, 100, 10};
             const int before = hit->objectHealth;
             // The hit itself (1 + 1 more), then the blast volume's 30 × 1 + 1 more.
             return [hit, before] { EXPECT_EQ(hit->objectHealth, before - 2 - 31); };
         }},
        {"Barrel",
         [](Entity& barrel) -> std::function<void()> {
             auto* hit = barrel.GetComponent<Hit_Object>();
             EXPECT_TRUE(hit && hit->objectHealth > 1) << "one hit alone does not blow it up";
             if (!hit) return [] {};
             Entity* blast = hit->blastParticle.get();
             EXPECT_TRUE(blast && !blast->IsActiveSelf());
             return [blast] { EXPECT_TRUE(blast && blast->IsActiveSelf()) << "blown up by the volume"; };
         }},
    };
    // Launch distances a little apart put the burst at every phase of the frame and its steps.
    for (const Target& t : targets) {
        for (int i = 0; i < 12; ++i) {
            const float distance = 21.0f + 0.37f * static_cast<float>(i);
            SCOPED_TRACE(std::string(t.prefab) + " from " + std::to_string(distance));
            Entity* target = world->Instantiate(Prefab{t.prefab}, Vec3(0), Quat());
            ASSERT_TRUE(target);
            const std::function<void()> check = t.arm(*target);
            Frames(40);  // past the receivers' set-up
            FlyOut(Launch(*target, distance));
            check();
            world->DestroyImmediate(target);
        }
    }
}

}  // namespace
}  // namespace vx::game::test
