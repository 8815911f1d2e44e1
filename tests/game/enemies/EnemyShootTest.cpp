// The muzzle: range test, aim, projectile launch and lifetime; the upper-body aim pose.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/World.h"
#include "engine/anim/Animator.h"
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

// A muzzle deep in an animated figure, whose parts are offset, turned and scaled, is in range by
// its exact place however close to the edge of the range the player is, and whatever the figure's
// own scale and turn: the figure's origin alone never decides it.
TEST_F(EnemyShootTest, InRangeByTheMuzzlesExactPlaceInsideAFigure) {
    struct Case {
        const char* what;
        float figureScale;
        Vec3 figureTurn;
        float beyond;  // of the player past the range, from the muzzle's exact place
    };
    const Case cases[] = {
        {"just inside", 1, {0, 0, 0}, -0.01f},     {"just outside", 1, {0, 0, 0}, 0.01f},
        {"far outside", 1, {0, 0, 0}, 400},       {"scaled, inside", 3, {0, 30, 0}, -0.02f},
        {"scaled, outside", 3, {0, 30, 0}, 0.02f}, {"tilted, outside", 0.5f, {40, 10, 70}, 0.01f},
        {"tilted, inside", 0.5f, {40, 10, 70}, -0.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnemyShoot* shoot = Muzzle({0, 0, 0}, {0, 0, 0});
        shoot->range = 50;
        Entity* figure = world->CreateEntity("Figure");
        figure->AddComponent<Animator>();
        figure->transform().SetPosition({100, 2, -30});
        figure->transform().SetLocalScale(Vec3(c.figureScale));
        figure->transform().SetEulerAngles(c.figureTurn);
        Entity* arm = world->CreateEntity("Arm", figure);
        arm->transform().SetLocalPosition({0.3f, 1.4f, 0.1f});
        arm->transform().SetLocalEulerAngles({0, 0, 80});
        arm->transform().SetLocalScale({2, 1, 1});
        Entity* hand = world->CreateEntity("Hand", arm);
        hand->transform().SetLocalPosition({0, -0.6f, 0.2f});
        shoot->entity()->SetParent(hand);
        shoot->transform().SetLocalPosition({0, 0.02f, 0.7f});
        // The player beyond the muzzle's exact place, away from the figure's origin.
        const Vec3 muzzle = shoot->transform().position();
        const Vec3 away = Math::Normalized(muzzle - figure->transform().position());
        player->transform().SetPosition(muzzle + away * (shoot->range + c.beyond));
        Frames(1);
        EXPECT_EQ(shoot->onRange, c.beyond < 0);
        world->DestroyImmediate(figure);
        world->DestroyImmediate(player);
    }
}

// A muzzle taken out of its figure is measured where it now is.
TEST_F(EnemyShootTest, AMuzzleMovedOutOfItsFigureIsMeasuredWhereItIs) {
    EnemyShoot* shoot = Muzzle({0, 0, 0}, {500, 0, 0});
    Entity* figure = world->CreateEntity("Figure");
    figure->AddComponent<Animator>();
    shoot->entity()->SetParent(figure);
    Frames(1);
    EXPECT_FALSE(shoot->onRange);
    shoot->entity()->SetParent(nullptr);
    shoot->transform().SetPosition({480, 0, 0});
    Frames(1);
    EXPECT_TRUE(shoot->onRange);
}

// A muzzle whose figure is gone, carried on by another figure, is measured where the new one holds it.
TEST_F(EnemyShootTest, AMuzzleHandedFromAFigureThatIsGoneToAnotherIsMeasuredThere) {
    EnemyShoot* shoot = Muzzle({0, 0, 0}, {500, 0, 0});
    Entity* first = world->CreateEntity("Figure");
    first->AddComponent<Animator>();
    shoot->entity()->SetParent(first);
    Frames(1);
    EXPECT_FALSE(shoot->onRange);
    shoot->entity()->SetParent(nullptr);
    world->DestroyImmediate(first);
    for (int i = 0; i < 3; ++i) world->CreateEntity("Filler")->AddComponent<Animator>();  // reuse its room
    Entity* second = world->CreateEntity("Figure");
    second->AddComponent<Animator>();
    second->transform().SetPosition({470, 0, 0});
    Entity* arm = world->CreateEntity("Arm", second);
    arm->transform().SetLocalPosition({5, 0, 0});
    shoot->entity()->SetParent(arm);
    shoot->transform().SetLocalPosition({0, 0, 0});
    Frames(1);
    EXPECT_TRUE(shoot->onRange);
    arm->transform().SetLocalPosition({-25, 0, 0});  // 55 from the player
    Frames(1);
    EXPECT_FALSE(shoot->onRange);
}

// The parts between a muzzle and its figure change under it from one frame to the next: a part
// that stretches, one that grows, the muzzle moved onto another part, on a short path and on one
// longer than the figure's usual arm, bring the muzzle into range the frame they do.
TEST_F(EnemyShootTest, APartOfTheFigureCarryingTheMuzzleIntoRangeIsSeenAtOnce) {
    struct Case {
        const char* what;
        void (*change)(Entity* figure, std::vector<Entity*>& parts, EnemyShoot* shoot);
    };
    const Case cases[] = {
        {"a part stretches", [](Entity*, std::vector<Entity*>& parts, EnemyShoot*) {
             parts[parts.size() / 2]->transform().SetLocalPosition({15, 0, 0});
         }},
        {"a part grows", [](Entity*, std::vector<Entity*>& parts, EnemyShoot*) {
             parts.back()->transform().SetLocalScale(Vec3(120));
         }},
        {"moved onto another part", [](Entity* figure, std::vector<Entity*>&, EnemyShoot* shoot) {
             Entity* pole = figure->world().CreateEntity("Pole", figure);
             pole->transform().SetLocalPosition({15, 0, 0});
             shoot->entity()->SetParent(pole, false);
         }},
    };
    for (const int depth : {2, 12}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(depth) + " parts");
            EnemyShoot* shoot = Muzzle({0, 0, 0}, {500, 0, 0});
            Entity* figure = world->CreateEntity("Figure");
            figure->AddComponent<Animator>();
            figure->transform().SetPosition({440, 0, 0});
            std::vector<Entity*> parts;
            for (int i = 0; i < depth; ++i) {
                parts.push_back(world->CreateEntity("Part", parts.empty() ? figure : parts.back()));
                parts.back()->transform().SetLocalPosition({0.1f, 0, 0});
            }
            shoot->entity()->SetParent(parts.back(), false);
            shoot->transform().SetLocalPosition({0.1f, 0, 0});
            Frames(2);
            ASSERT_FALSE(shoot->onRange);
            c.change(figure, parts, shoot);
            Frames(1);
            EXPECT_LT(Math::Distance(shoot->transform().position(), player->transform().position()), shoot->range);
            EXPECT_TRUE(shoot->onRange);
            shoot->entity()->SetParent(nullptr);
            world->DestroyImmediate(figure);
            world->DestroyImmediate(shoot->entity());
            world->DestroyImmediate(player);
        }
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

        // The parent turns and the tilt changes while posing: the pose follows both.
        group->transform().SetLocalEulerAngles(c.parentLocal + Vec3(15, 20, -10));
        pose->segmentRotateDegree = c.degree + 7;
        Frames(1);
        const Vec3 q = group->transform().localEulerAngles();
        ExpectNear(spine->transform().localEulerAngles(), Math::ToEuler(Math::Euler(c.degree + 7, q.x, q.z)), 1e-2f);
        world->DestroyImmediate(group);
    }
}

}  // namespace
}  // namespace vx::game::test
