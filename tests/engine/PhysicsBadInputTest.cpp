/*
 * Feeds physics values it must not use as they are: zero, negative, NaN and infinite ones in the
 * first table, huge finite ones in the second. Each case builds its own scene, runs a step, clears
 * the log, spoils one thing and steps again. Then the log must hold an error with the case's text
 * and the scene must still answer. That order counts, because the log outlives a case while
 * ClearScene removes the entities it made.
 */
#include <cmath>
#include <functional>
#include <limits>

#include "PhysicsFixture.h"

namespace vx::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class PhysicsBadInputTest : public PhysicsTest {
protected:
    // One NaN or infinite component is enough to fail the whole vector, since isfinite is false
    // for both.
    bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
};

// Each case spoils one input; the error must be logged, the value refused or corrected, and
// the world must keep stepping with finite placements.
TEST_F(PhysicsBadInputTest, BadValuesAreRefusedOrCorrectedWithAnError) {
    // Pointers into the current case's scene; they are good only until ClearScene at the end of
    // that pass.
    struct Scene {
        Entity* crate;
        BoxCollider* box;
        RigidBody* body;
    };
    // For each row, spoil runs on a scene that has already stepped once, and check runs five steps
    // later. Queries return their answer at once, so the ray rows test it inside spoil and leave
    // check empty.
    const struct {
        const char* name;
        const char* error;  // part of the logged line
        std::function<void(PhysicsTest&, Scene&)> spoil;
        std::function<void(Scene&)> check;  // the corrected value or the refused effect
    } cases[] = {
        {"zero box size", "must be positive", [](auto&, Scene& s) { s.box->SetSize(Vec3(0, 1, 1)); },
         [](Scene& s) { EXPECT_GT(s.box->size.x, 0); }},
        {"negative box size", "must be positive", [](auto&, Scene& s) { s.box->SetSize(Vec3(-2, 1, 1)); },
         [](Scene& s) { EXPECT_EQ(s.box->size, Vec3(2, 1, 1)); }},
        {"NaN box size", "must be positive", [](auto&, Scene& s) { s.box->SetSize(Vec3(kNaN, 1, 1)); },
         [](Scene& s) { EXPECT_EQ(s.box->size, Vec3(1)); }},
        {"NaN centre", "center", [](auto&, Scene& s) { s.box->SetCenter(Vec3(0, kNaN, 0)); },
         [](Scene& s) { EXPECT_EQ(s.box->center, Vec3(0)); }},
        {"negative sphere radius", "radius",
         [](auto&, Scene& s) { s.crate->AddComponent<SphereCollider>()->radius = -1; },
         [](Scene& s) { EXPECT_EQ(s.crate->GetComponent<SphereCollider>()->radius, 1); }},
        {"zero capsule radius", "radius",
         [](auto&, Scene& s) { s.crate->AddComponent<CapsuleCollider>()->radius = 0; },
         [](Scene& s) { EXPECT_GT(s.crate->GetComponent<CapsuleCollider>()->radius, 0); }},
        {"negative capsule height", "height",
         [](auto&, Scene& s) { s.crate->AddComponent<CapsuleCollider>()->height = -3; },
         [](Scene& s) { EXPECT_EQ(s.crate->GetComponent<CapsuleCollider>()->height, 3); }},
        {"capsule axis 5", "direction",
         [](auto&, Scene& s) { s.crate->AddComponent<CapsuleCollider>()->direction = 5; },
         [](Scene& s) { EXPECT_EQ(s.crate->GetComponent<CapsuleCollider>()->direction, 1); }},
        {"zero mass", "mass", [](auto&, Scene& s) { s.body->SetMass(0); },
         [](Scene& s) { EXPECT_EQ(s.body->mass, 3); }},
        {"negative mass", "mass", [](auto&, Scene& s) { s.body->mass = -1; },
         [](Scene& s) { EXPECT_EQ(s.body->mass, 3); }},
        {"NaN mass", "mass", [](auto&, Scene& s) { s.body->mass = kNaN; },
         [](Scene& s) { EXPECT_EQ(s.body->mass, 3); }},
        {"negative drag", "drag", [](auto&, Scene& s) { s.body->drag = -1; },
         [](Scene& s) { EXPECT_EQ(s.body->drag, 0); }},
        {"NaN position", "not finite",
         [](auto&, Scene& s) { s.crate->transform().SetPosition(Vec3(kNaN, 0, 0)); },
         [](Scene& s) {
             // Bullet kept the last good place: a ray there still finds the body.
             EXPECT_TRUE(Physics::Raycast(Vec3(0, 20, 0), Vec3(0, -1, 0), 40));
             // The loop goes on to demand a finite position from the transform itself, so this
             // case hands it a good one before the last thirty steps.
             s.crate->transform().SetPosition(Vec3(0, 5, 0));
         }},
        {"NaN force", "force", [](auto&, Scene& s) { s.body->AddForce(Vec3(kNaN, 0, 0), ForceMode::Impulse); },
         [](Scene& s) { EXPECT_NEAR(s.body->velocity().x, 0, 1e-6f); }},
        {"infinite force", "force", [](auto&, Scene& s) { s.body->AddForce(Vec3(0, kInf, 0)); },
         [](Scene& s) { EXPECT_LT(s.body->velocity().y, 1); }},
        {"NaN force position", "force",
         [](auto&, Scene& s) { s.body->AddForceAtPosition(Vec3(1, 0, 0), Vec3(kNaN), ForceMode::Impulse); },
         [](Scene& s) { EXPECT_NEAR(s.body->velocity().x, 0, 1e-6f); }},
        {"NaN torque", "torque", [](auto&, Scene& s) { s.body->AddTorque(Vec3(kNaN)); },
         [](Scene& s) { EXPECT_TRUE(std::isfinite(s.body->angularVelocity().x)); }},
        {"NaN velocity", "velocity", [](auto&, Scene& s) { s.body->SetVelocity(Vec3(kNaN)); },
         [](Scene& s) { EXPECT_TRUE(std::isfinite(s.body->velocity().x)); }},
        {"negative explosion radius", "explosion",
         [](auto&, Scene& s) { s.body->AddExplosionForce(100, Vec3(0), -1, 0, ForceMode::Impulse); },
         [](Scene& s) { EXPECT_NEAR(s.body->velocity().x, 0, 1e-6f); }},
        {"zero ray direction", "direction",
         [](auto&, Scene&) { EXPECT_FALSE(Physics::Raycast(Vec3(0, 20, 0), Vec3(0), 40)); }, [](Scene&) {}},
        {"NaN ray direction", "direction",
         [](auto&, Scene&) { EXPECT_TRUE(Physics::RaycastAll(Vec3(0, 20, 0), Vec3(kNaN, -1, 0), 40).empty()); },
         [](Scene&) {}},
        {"NaN ray origin", "origin",
         [](auto&, Scene&) { EXPECT_FALSE(Physics::Raycast(Vec3(kNaN), Vec3(0, -1, 0), 40)); }, [](Scene&) {}},
        {"negative ray length", "length",
         [](auto&, Scene&) { EXPECT_FALSE(Physics::Raycast(Vec3(0, 20, 0), Vec3(0, -1, 0), -5)); }, [](Scene&) {}},
        {"NaN ray length", "length",
         [](auto&, Scene&) { EXPECT_TRUE(Physics::RaycastAll(Vec3(0, 20, 0), Vec3(0, -1, 0), kNaN).empty()); },
         [](Scene&) {}},
        {"mesh index out of range", "do not exist",
         [](auto&, Scene& s) { s.crate->AddComponent<MeshCollider>()->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7}); },
         [](Scene&) {}},
        {"unknown mesh name", "unknown mesh",
         [](auto&, Scene& s) { s.crate->AddComponent<MeshCollider>()->SetPrimitive("teapot"); }, [](Scene&) {}},
        {"terrain heights missing", "heights",
         [](auto&, Scene& s) { s.crate->AddComponent<TerrainCollider>()->SetHeights(4, 4, {0, 1, 2}); },
         [](Scene&) {}},
        {"negative 2D box", "never hit",
         [](auto&, Scene& s) {
             // Here the bad size is set before the component joins an entity, so it is already
             // wrong when the entity receives it. Ownership goes from release() through the raw
             // pointer to the unique_ptr given to AddComponent.
             Entity* e = s.crate->world().CreateEntity("Button");
             auto* b = std::make_unique<BoxCollider2D>().release();
             b->size = Vec2(-1, 1);
             e->AddComponent(std::unique_ptr<Component>(b));
         },
         [](Scene&) { EXPECT_EQ(Physics::OverlapPoint(Vec2(0)), nullptr); }},
        {"NaN gravity", "gravity", [](auto& t, Scene&) { Physics::SetGravity(Vec3(kNaN)); },
         [](Scene&) { EXPECT_EQ(Physics::gravity(), Vec3(0, -9.81f, 0)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ground();
        Scene s;
        s.crate = Place("Crate", Vec3(0, 5, 0));
        s.box = Box(s.crate);
        // Mass 3 is the last good value, which the zero, negative and NaN mass cases expect to
        // find again.
        s.body = Body(s.crate, 3);
        // One step first, so that the body exists when it is spoiled; a body is made in its first
        // step.
        Steps(1);
        // Cleared after the set-up and right before the spoiling, so an error left by an earlier
        // case cannot satisfy the search below.
        Log::ClearLines();
        c.spoil(*this, s);
        // Some cases write a field directly, as mass = -1 does, instead of calling a setter. The
        // steps let the engine meet such a value before the log is read.
        Steps(5);
        EXPECT_TRUE(Log::Contains(c.error, LogLevel::Error)) << "no error naming '" << c.error << "'";
        c.check(s);
        // A corrected value could still do harm later, so the scene runs on before its placement
        // and speed are tested for NaN and infinity.
        Steps(30);
        EXPECT_TRUE(Finite(s.crate->transform().position()));
        EXPECT_TRUE(Finite(s.body->velocity()));
        // Removes the ground and crate, so the next case does not stack a second pair on the same
        // spot.
        world->ClearScene();
    }
}

}  // namespace
}  // namespace vx::test

namespace vx::test {
namespace {

// Huge but finite values, once scaled, gave Bullet infinite bounds; with enough colliders for a
// tree rebuild that corrupted the heap. Each case spoils one collider among many.
TEST_F(PhysicsBadInputTest, HugeFiniteShapesAndPlacesStayOutOfPhysics) {
    // The row holds 80 boxes. A scale, size or centre that is too large takes the box itself out,
    // which leaves 79. The huge sphere is a second collider on the same entity, so the box beside
    // it still answers and the count stays 80. A refused position leaves the box at its last
    // place, again 80.
    const struct {
        const char* name;
        const char* error;
        std::function<void(Entity*)> spoil;
        size_t hitsAlongTheRow;  // the spoiled shape is dropped, or stays where it last was
    } cases[] = {
        {"scale 1e38", "beyond", [](Entity* e) { e->transform().SetLocalScale(Vec3(1e38f)); }, 79},
        {"box size 1e38", "beyond", [](Entity* e) { e->GetComponent<BoxCollider>()->SetSize(Vec3(1, 1e38f, 1)); }, 79},
        {"centre 1e38", "beyond", [](Entity* e) { e->GetComponent<BoxCollider>()->SetCenter(Vec3(1e38f, 0, 0)); }, 79},
        {"sphere radius 3e38", "beyond", [](Entity* e) { e->AddComponent<SphereCollider>()->radius = 3e38f; }, 80},
        {"position 1e38", "position", [](Entity* e) { e->transform().SetPosition(Vec3(0, 1e38f, 0)); }, 80},
        {"position 2e6", "position", [](Entity* e) { e->transform().SetPosition(Vec3(2e6f, 0, 0)); }, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Entity*> boxes;
        // Boxes stand 3 units apart along x, from 0 to 3 * 79 = 237.
        for (int i = 0; i < 80; ++i) boxes.push_back(BoxAt("B" + std::to_string(i), Vec3(3.0f * i, 0, 0)));
        Steps(1);
        Log::ClearLines();
        // Box 40, at x = 120, has neighbours on both sides; 39 and 41 are then tested by rays of
        // their own, along with both ends of the row.
        c.spoil(boxes[40]);
        Steps(5);
        EXPECT_TRUE(Log::Contains(c.error, LogLevel::Error)) << "no error naming '" << c.error << "'";
        // The other colliders still answer rays, and the spoiled one answers none of them.
        for (int i : {0, 39, 41, 79}) {
            const auto hit = Physics::Raycast(Vec3(3.0f * i, 10, 0), Vec3(0, -1, 0), 20);
            // Must be an ASSERT, because the next line reads through hit.
            ASSERT_TRUE(hit) << i;
            EXPECT_EQ(hit->entity.get(), boxes[i]) << i;
        }
        // One ray runs through the whole row: from x = -10 over 300 units it ends at 290, beyond
        // the last box at 237. The 0.2 in y and z keeps it off the boxes' centre line yet inside
        // them.
        EXPECT_EQ(Physics::RaycastAll(Vec3(-10, 0.2f, 0.2f), Vec3(1, 0, 0), 300).size(), c.hitsAlongTheRow);
        world->ClearScene();
    }
}

}  // namespace
}  // namespace vx::test
