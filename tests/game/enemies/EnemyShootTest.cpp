// The muzzle: range test, aim, projectile launch and lifetime; the upper-body aim pose.
#include <gtest/gtest.h>

#include "engine/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleEmitter.h"
#include "game/enemies/BodyRotateSegmentEnemy.h"
#include "game/enemies/EnemyShoot.h"
#include "support/ExpectNear.h"
#include "support/TestWorld.h"

namespace vx::game::test {
namespace {

using vx::test::ExpectNear;

class EnemyShootTest : public vx::test::WorldTest {
protected:
    EnemyShoot* Muzzle(const Vec3& at, const Vec3& playerAt) {
        player = world->CreateEntity("Player");
        player->transform().SetPosition(playerAt);
        Entity* m = world->CreateEntity("Muzzle");
        m->transform().SetPosition(at);
        auto* shoot = m->AddComponent<EnemyShoot>();
        shoot->player = player;
        shoot->projectile = Prefab{"EnemyBullet"};
        return shoot;
    }
    size_t Projectiles() const { return world->FindObjectsOfType<RigidBody>().size(); }

    Entity* player = nullptr;
};

TEST_F(EnemyShootTest, InRangeOnlyCloserThanRangeAndThenAimsAtThePlayer) {
    struct Case {
        float distance;
        bool onRange;
    };
    const Case cases[] = {{10, true}, {49.9f, true}, {50, false}, {60, false}};
    for (const Case& c : cases) {
        EnemyShoot* shoot = Muzzle({0, 0, 0}, {c.distance * 0.6f, 0, c.distance * 0.8f});
        Frames(1);
        EXPECT_EQ(shoot->onRange, c.onRange) << c.distance;
        const Vec3 forward = shoot->transform().forward();
        if (c.onRange) ExpectNear(forward, {0.6f, 0, 0.8f});
        else ExpectNear(forward, Math::kForward);  // out of range it keeps its heading
        world->DestroyImmediate(shoot->entity());
        world->DestroyImmediate(player);
    }
}

TEST_F(EnemyShootTest, ShootLaunchesOneProjectileInFrontWithAnImpulseForOneSecond) {
    EnemyShoot* shoot = Muzzle({2, 1, 0}, {2, 1, 30});
    shoot->bulletImpulse = 20;
    Frames(1);
    ASSERT_TRUE(shoot->onRange);
    shoot->Shoot();
    std::vector<RigidBody*> bodies = world->FindObjectsOfType<RigidBody>();
    ASSERT_EQ(bodies.size(), 1u);
    RigidBody* body = bodies[0];
    ExpectNear(body->entity()->transform().position(), {2, 1, 1});
    ExpectNear(body->entity()->transform().forward(), Math::kForward);

    world->StepFrames(3, 50.0f);  // one physics step each
    // An impulse, not a force: the whole push is in the velocity after the first step.
    ExpectNear(body->velocity(), Math::kForward * (20.0f / body->mass), 1e-2f);
    world->StepFrames(44, 50.0f);  // 0.94 s after the shot
    EXPECT_EQ(Projectiles(), 1u);
    world->StepFrames(4, 50.0f);
    EXPECT_EQ(Projectiles(), 0u);
}

TEST_F(EnemyShootTest, AShotBurstsTheMuzzlesFlashTowardThePlayer) {
    EnemyShoot* shoot = Muzzle({0, 1, 0}, {0, 1, 30});
    auto* flash = shoot->entity()->AddComponent<ParticleEmitter>();
    flash->playOnAwake = false;
    flash->loop = false;
    flash->rate = 0;
    flash->burst = 4;
    flash->coneAngle = 0;
    flash->speed = 2;
    Frames(1);
    EXPECT_EQ(flash->particleCount(), 0) << "no flash before a shot";
    shoot->Shoot();
    ASSERT_EQ(flash->particleCount(), 4);
    for (const Particle& p : flash->particles()) ExpectNear(p.velocity, {0, 0, 2});
    shoot->onRange = false;
    shoot->Shoot();
    EXPECT_EQ(flash->particleCount(), 4) << "no shot out of range, so no flash";
}

TEST_F(EnemyShootTest, OutOfRangeShootDoesNothing) {
    EnemyShoot* shoot = Muzzle({0, 0, 0}, {0, 0, 60});
    Frames(1);
    shoot->Shoot();
    shoot->Shoot();
    EXPECT_EQ(Projectiles(), 0u);
    EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(EnemyShootTest, MissingPlayerOrTemplateIsOneErrorAndNoShot) {
    EnemyShoot* shoot = Muzzle({0, 0, 0}, {0, 0, 5});
    shoot->player = nullptr;
    Frames(3);
    EXPECT_FALSE(shoot->onRange);
    shoot->Shoot();
    EXPECT_EQ(Projectiles(), 0u);
    EXPECT_EQ(Log::Count("player is not set"), 1u);

    shoot->player = player;
    shoot->projectile = Prefab{};
    Frames(1);
    shoot->Shoot();
    shoot->Shoot();
    EXPECT_EQ(Projectiles(), 0u);
    EXPECT_EQ(Log::Count("projectile is not set"), 1u);
}

// Poses the spine every frame as an animation would.
class SpinePoser : public Behaviour {
    VX_COMPONENT(SpinePoser, Behaviour)
public:
    Handle<Entity> spine;
    void OnFrame() override { spine->transform().SetLocalEulerAngles({3, 4, 5}); }
};

}  // namespace
}  // namespace vx::game::test

using vx::game::test::SpinePoser;
VX_DESCRIBE(SpinePoser) {}

namespace vx::game::test {
namespace {

TEST_F(EnemyShootTest, BodyPoseTiltsTheSegmentAfterTheFrameFromTheParentsAngles) {
    struct Case {
        Vec3 parentLocal;
        float degree;
    };
    const Case cases[] = {{{0, 0, 0}, 20}, {{10, 40, 5}, -15}, {{0, 90, 0}, 0}};
    for (const Case& c : cases) {
        Entity* group = world->CreateEntity("Area");
        group->transform().SetLocalEulerAngles(c.parentLocal);
        Entity* soldier = world->CreateEntity("Soldier", group);
        Entity* spine = world->CreateEntity("Spine", soldier);
        soldier->AddComponent<SpinePoser>()->spine = spine;
        auto* pose = soldier->AddComponent<BodyRotateSegmentEnemy>();
        pose->rotateSegment = spine;
        pose->segmentRotateDegree = c.degree;
        pose->SetEnabled(false);
        Frames(1);
        ExpectNear(spine->transform().localEulerAngles(), {3, 4, 5}, 1e-2f);  // off: the animation's pose

        pose->SetEnabled(true);
        Frames(1);
        const Vec3 p = group->transform().localEulerAngles();
        const Vec3 want = Math::ToEuler(Math::Euler(c.degree, p.x, p.z));
        ExpectNear(spine->transform().localEulerAngles(), want, 1e-2f);
        world->DestroyImmediate(group);
    }
}

}  // namespace
}  // namespace vx::game::test
