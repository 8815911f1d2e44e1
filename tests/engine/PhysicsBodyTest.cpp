#include "PhysicsFixture.h"

namespace vx::test {
namespace {

using PhysicsBodyTest = PhysicsTest;

TEST_F(PhysicsBodyTest, ForceModesChangeVelocityInTheNextStep) {
    const struct {
        ForceMode mode;
        float mass;
        float expected;  // velocity along z after one 0.02 s step of a 1500-unit push
    } cases[] = {
        {ForceMode::Force, 1, 30},          {ForceMode::Impulse, 1, 1500},
        {ForceMode::Acceleration, 1, 30},   {ForceMode::VelocityChange, 1, 1500},
        {ForceMode::Force, 2, 15},          {ForceMode::Impulse, 2, 750},
        {ForceMode::Acceleration, 2, 30},   {ForceMode::VelocityChange, 2, 1500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " mass " << c.mass);
        Entity* e = Place("Shell", Vec3(0, 100, 0));
        Sphere(e);
        RigidBody* body = Body(e, c.mass);
        body->AddForce(Vec3(0, 0, 1500), c.mode);
        EXPECT_EQ(body->velocity(), Vec3(0));  // nothing happens before the step
        Steps(1);
        EXPECT_NEAR(body->velocity().z, c.expected, c.expected * 1e-5f);
        EXPECT_NEAR(body->velocity().y, -9.81f * kStep, 1e-4f);  // gravity acted too
        EXPECT_NEAR(e->transform().position().z, c.expected * kStep, c.expected * 1e-5f);
        // A push is used once.
        Steps(1);
        EXPECT_NEAR(body->velocity().z, c.expected, c.expected * 1e-5f);
        world->DestroyImmediate(e);
    }
}

TEST_F(PhysicsBodyTest, ReleasedBodyFallsAboutFiveUnitsInTheFirstSecondUnlessGravityIsOff) {
    Entity* falling = Place("Falling", Vec3(0, 100, 0));
    Sphere(falling);
    Body(falling);
    Entity* floating = Place("Floating", Vec3(10, 100, 0));
    Sphere(floating);
    Body(floating, 1, false);
    world->StepSeconds(1.0, 50);
    // g t^2 / 2 = 4.905; the step-wise integration lands a step's worth further.
    EXPECT_NEAR(100 - falling->transform().position().y, 4.905f, 0.12f);
    EXPECT_NEAR(falling->GetComponent<RigidBody>()->velocity().y, -9.81f, 0.01f);
    EXPECT_NEAR(floating->transform().position().y, 100, 1e-5f);

    // Gravity switched off at run time: the body keeps its speed; back on: it speeds up again.
    RigidBody* body = falling->GetComponent<RigidBody>();
    body->SetUseGravity(false);
    Steps(10);
    EXPECT_NEAR(body->velocity().y, -9.81f, 0.01f);
    body->useGravity = true;
    Steps(10);
    EXPECT_NEAR(body->velocity().y, -9.81f * 1.2f, 0.01f);
}

TEST_F(PhysicsBodyTest, ExplosionPushesAwayWithUpwardBiasAndNotBeyondItsRadius) {
    Entity* near = Place("Near", Vec3(3, 0, 0));
    Sphere(near);
    RigidBody* nearBody = Body(near, 1, false);
    Entity* mid = Place("Mid", Vec3(-6, 0, 0));
    Sphere(mid);
    RigidBody* midBody = Body(mid, 1, false);
    Entity* far = Place("Far", Vec3(0, 0, 20));
    Sphere(far);
    RigidBody* farBody = Body(far, 1, false);
    for (RigidBody* b : {nearBody, midBody, farBody}) b->AddExplosionForce(1000, Vec3(0), 10, 2, ForceMode::Impulse);
    Steps(1);
    EXPECT_GT(nearBody->velocity().x, 0);
    EXPECT_GT(nearBody->velocity().y, 0);  // the centre was lowered by 2, so the push lifts
    EXPECT_LT(midBody->velocity().x, 0);
    EXPECT_GT(midBody->velocity().y, 0);
    EXPECT_GT(glm::length(nearBody->velocity()), glm::length(midBody->velocity()));
    // Strength falls off with distance to the body's surface: 1 - 2.5 / 10 at the near ball.
    EXPECT_NEAR(glm::length(nearBody->velocity()), 1000 * 0.75f, 1.0f);
    EXPECT_EQ(farBody->velocity(), Vec3(0));
    EXPECT_EQ(far->transform().position(), Vec3(0, 0, 20));

    // At its own centre with an upward modifier: straight up (as the exploding boxes do).
    Entity* crate = Place("Crate", Vec3(0, 0, -30));
    Box(crate);
    RigidBody* crateBody = Body(crate, 5, false);
    crateBody->AddExplosionForce(50, Vec3(0, 0, -30), 4, 3, ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(crateBody->velocity().y, 10, 1e-3f);
    EXPECT_NEAR(crateBody->velocity().x, 0, 1e-5f);
}

TEST_F(PhysicsBodyTest, ForceAtAPointAndTorqueTurnTheBodyUnlessRotationIsFrozen) {
    Entity* e = Place("Board", Vec3(0));
    Box(e);
    RigidBody* body = Body(e, 1, false);
    // A push along +z at +x of the centre turns it about -y... r x F = (1,0,0) x (0,0,1) = (0,-1,0).
    body->AddForceAtPosition(Vec3(0, 0, 10), Vec3(1, 0, 0), ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(body->velocity().z, 10, 1e-3f);
    EXPECT_LT(body->angularVelocity().y, -1);
    EXPECT_NEAR(body->angularVelocity().x, 0, 1e-4f);

    Entity* f = Place("Frozen", Vec3(5, 0, 0));
    Box(f);
    RigidBody* frozen = Body(f, 1, false);
    frozen->freezeRotation = true;
    frozen->AddTorque(Vec3(0, 100, 0), ForceMode::Impulse);
    Steps(5);
    EXPECT_EQ(frozen->angularVelocity(), Vec3(0));
    EXPECT_TRUE(Math::Approximately(f->transform().eulerAngles(), Vec3(0)));
    frozen->SetFreezeRotation(false);
    frozen->AddTorque(Vec3(0, 100, 0), ForceMode::Impulse);
    Steps(1);
    EXPECT_GT(frozen->angularVelocity().y, 1);
}

// Spun about an axis that is not one of its own, a long box wobbles: its spin axis moves (the
// gyroscopic term). A ball or a cube is the same about every axis and spins on unchanged.
TEST_F(PhysicsBodyTest, SpinAxisWandersOnlyForBodiesNotEvenAboutEveryAxis) {
    const struct {
        const char* name;
        Vec3 size;  // of the box; zero for a ball
        bool wanders;
    } cases[] = {
        {"Ball", Vec3(0), false},
        {"Cube", Vec3(1), false},
        {"Plank", Vec3(4, 0.5f, 1), true},
    };
    const Vec3 spin(2, 1, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Entity* e = Place(c.name, Vec3(0, 50, 0));
        if (c.size == Vec3(0)) Sphere(e);
        else Box(e, c.size);
        RigidBody* body = Body(e, 2, false);
        body->angularDrag = 0;
        Steps(1);  // the body is made in its first step
        body->SetAngularVelocity(spin);
        Steps(25);
        const float moved = glm::length(body->angularVelocity() - spin);
        if (c.wanders) EXPECT_GT(moved, 0.1f);
        else EXPECT_LT(moved, 1e-4f);
        world->DestroyImmediate(e);
    }
}

TEST_F(PhysicsBodyTest, MassAndDragChangesAtRunTimeTakeEffect) {
    Entity* e = Place("Box", Vec3(0));
    Box(e);
    RigidBody* body = Body(e, 1, false);
    body->SetMass(4);
    body->AddForce(Vec3(8, 0, 0), ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(body->velocity().x, 2, 1e-5f);
    body->drag = 5;
    Steps(1);
    EXPECT_NEAR(body->velocity().x, 2 / (1 + 5 * kStep), 1e-5f);
}

TEST_F(PhysicsBodyTest, BodyDrivesItsTransformAndChildrenAndComesToRestOnTheGround) {
    Ground();
    Entity* crate = Place("Crate", Vec3(0, 3, 0));
    Box(crate);
    Body(crate, 2);
    Entity* flag = Place("Flag", Vec3(0, 4, 0), crate);  // rides on the crate, no collider of its own
    world->StepSeconds(4.0, 50);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(flag->transform().position().y, 1.5f, 0.03f);
    const auto hit = Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->entity, crate);
    EXPECT_NEAR(hit->point.y, 1.0f, 0.03f);
    EXPECT_TRUE(crate->GetComponent<RigidBody>()->IsSleeping());

    // Moved by code, the body goes there and falls again.
    crate->transform().SetPosition(Vec3(10, 5, 0));
    Steps(1);
    EXPECT_NEAR(crate->transform().position().x, 10, 1e-4f);
    EXPECT_LT(crate->transform().position().y, 5);
    EXPECT_FALSE(crate->GetComponent<RigidBody>()->IsSleeping());
}

// The step writes a turning body's rotation to its transform every step; once it stops turning
// the rotation stays where it was, and a rotation given by code is the one it keeps.
TEST_F(PhysicsBodyTest, TransformFollowsTheBodysTurnsAndKeepsItsLastRotation) {
    Entity* e = Place("Wheel", Vec3(0, 20, 0));
    Sphere(e);
    RigidBody* body = Body(e, 1, false);
    body->angularDrag = 0;
    Steps(1);
    body->SetAngularVelocity(Vec3(0, 2, 0));  // radians per second about y
    for (int i = 1; i <= 5; ++i) {
        Steps(1);
        EXPECT_NEAR(e->transform().eulerAngles().y, glm::degrees(2 * kStep * static_cast<float>(i)), 1e-2f) << "step " << i;
    }
    body->SetAngularVelocity(Vec3(0));
    Steps(1);
    const Quat stopped = e->transform().rotation();
    Steps(3);
    EXPECT_NEAR(std::abs(glm::dot(e->transform().rotation(), stopped)), 1, 1e-6f);

    const Quat given = Math::Euler(Vec3(0, 90, 0));
    e->transform().SetRotation(given);
    Steps(3);
    EXPECT_NEAR(std::abs(glm::dot(e->transform().rotation(), given)), 1, 1e-6f);
    body->SetAngularVelocity(Vec3(0, -2, 0));
    Steps(1);
    EXPECT_NEAR(e->transform().eulerAngles().y, 90 - glm::degrees(2 * kStep), 1e-2f);
}

TEST_F(PhysicsBodyTest, KinematicBodyFollowsItsTransformAndPushesOthers) {
    Entity* pusher = Place("Pusher", Vec3(-3, 0, 0));
    Box(pusher);
    RigidBody* kinematic = Body(pusher, 1, true);
    kinematic->isKinematic = true;
    Entity* ball = Place("Ball", Vec3(0, 0, 0));
    Sphere(ball);
    RigidBody* ballBody = Body(ball, 1, false);
    for (int i = 0; i < 30; ++i) {
        pusher->transform().Translate(Vec3(0.1f, 0, 0), true);
        Steps(1);
    }
    EXPECT_NEAR(pusher->transform().position().x, 0, 1e-4f);  // kinematic: no gravity, no push back
    EXPECT_NEAR(pusher->transform().position().y, 0, 1e-6f);
    EXPECT_GT(ball->transform().position().x, 0.9f);
    EXPECT_GT(ballBody->velocity().x, 0);

    // No longer kinematic: it falls.
    kinematic->SetKinematic(false);
    Steps(10);
    EXPECT_LT(pusher->transform().position().y, -0.1f);
    EXPECT_LT(kinematic->velocity().y, 0);
}

// Kinematic capsules moved by code at an uneven pace (frames of no step and of two, moves on
// some frames only, two moves in one frame with a query between, a turn, another step length,
// a spell as a dynamic body) while a ball comes near one of them now and then and goes away,
// so that the solver takes it in and lets it go: each reports the velocity it has when the
// solver holds every solid at every step.
TEST_F(PhysicsBodyTest, KinematicVelocitiesAreThoseOfASolverHoldingEverySolid) {
    struct Scene {
        World& world;
        std::vector<Entity*> movers;
        Entity* ball = nullptr;

        explicit Scene(World& w) : world(w) {
            for (int i = 0; i < 3; ++i) {
                Entity* e = world.CreateEntity("Kinematic" + std::to_string(i));
                e->transform().SetPosition(Vec3(4.0f * i, 1, 0));
                e->AddComponent<CapsuleCollider>();
                auto* body = e->AddComponent<RigidBody>();
                body->isKinematic = true;
                body->useGravity = false;
                movers.push_back(e);
            }
            ball = world.CreateEntity("Ball");
            ball->transform().SetPosition(Vec3(100));
            ball->AddComponent<SphereCollider>()->radius = 0.5f;
            ball->AddComponent<RigidBody>()->useGravity = false;
        }
        void Frame(int f) {
            if (f == 80) world.time().fixedDeltaTime = kStep * 1.5f;
            if (f == 130) world.time().fixedDeltaTime = kStep;
            if (f == 100) {
                // A solver holding the body gave it a velocity as it moved; one not holding it
                // did not, and a dynamic body keeps the velocity it has. Both start still.
                movers[2]->GetComponent<RigidBody>()->SetKinematic(false);
                movers[2]->GetComponent<RigidBody>()->SetVelocity(Vec3(0));
            }
            if (f == 115) movers[2]->GetComponent<RigidBody>()->SetKinematic(true);
            // Just above the first capsule for a while (near enough to be handed to the solver,
            // not touching), then far for longer than the solver keeps what is far.
            if (f % 70 == 10) ball->transform().SetPosition(movers[0]->transform().position() + Vec3(0, 1.8f, 0));
            if (f % 70 == 30) ball->transform().SetPosition(Vec3(100));
            for (int i = 0; i < 3; ++i)
                if ((f + i) % 3 != 0) movers[static_cast<size_t>(i)]->transform().Translate(Vec3(0.03f * (i + 1), 0, 0.01f), true);
            if (f % 4 == 1) movers[1]->transform().Rotate(Vec3(0, 7, 0));
            if (f % 5 == 2) {
                world.GetSystem<PhysicsWorld>().Raycast(Vec3(-5, 1, 0), Vec3(1, 0, 0), 50);
                movers[0]->transform().Translate(Vec3(0.02f, 0, 0), true);
            }
            static constexpr float kPace[] = {1.0f, 0.5f, 2.0f, 1.0f, 0.25f, 1.5f};
            world.Step(kStep * kPace[f % 6]);
        }
    };
    auto reference = std::make_unique<World>();
    reference->time().fixedDeltaTime = kStep;
    reference->GetSystem<PhysicsWorld>().SetSolverHoldsEverything(true);
    Scene near(*world), all(*reference);
    size_t mostInSolver = 0, fewestInSolver = 100;
    float fastest = 0;
    for (int f = 0; f < 200; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        near.Frame(f);
        all.Frame(f);
        mostInSolver = std::max(mostInSolver, physics().SolidsInSolver());
        fewestInSolver = std::min(fewestInSolver, physics().SolidsInSolver());
        for (size_t i = 0; i < near.movers.size(); ++i) {
            if (i == 2 && f >= 100 && f < 115) continue;  // a dynamic body's velocity is its own
            SCOPED_TRACE(near.movers[i]->name);
            const RigidBody& a = *near.movers[i]->GetComponent<RigidBody>();
            const RigidBody& b = *all.movers[i]->GetComponent<RigidBody>();
            ASSERT_LT(glm::length(a.velocity() - b.velocity()), 1e-4f)
                << a.velocity().x << ", " << a.velocity().z << " vs " << b.velocity().x << ", " << b.velocity().z;
            ASSERT_LT(glm::length(a.angularVelocity() - b.angularVelocity()), 1e-3f);
            fastest = std::max(fastest, glm::length(a.velocity()));
        }
        ASSERT_LT(glm::length(near.ball->transform().position() - all.ball->transform().position()), 1e-4f);
    }
    // The scene did what it is for: the bodies moved, and the first was handed over and let go.
    EXPECT_GT(fastest, 1.0f);
    EXPECT_GE(mostInSolver, 1u);
    EXPECT_EQ(fewestInSolver, 0u);
}

}  // namespace
}  // namespace vx::test
