/*
 * Checks point queries against 2D colliders: which of several overlapping shapes answers, and
 * which points miss them all. Colliders are placed in the fixture's world and asked for through
 * Physics. No step runs between a change and the next query, so a new size, offset, layer or
 * active state has to show at once.
 */
#include "PhysicsFixture.h"

namespace vx::test {
namespace {

using Physics2DTest = PhysicsTest;

Entity* Button(World& w, const std::string& name, const Vec3& position, const Vec2& size) {
    Entity* e = w.CreateEntity(name);
    e->transform().SetPosition(position);
    e->AddComponent<BoxCollider2D>()->size = size;
    return e;
}

TEST_F(Physics2DTest, PointQueryFindsTheTopmostColliderUnderThePointAndNothingBeside) {
    Entity* back = Button(*world, "Back", Vec3(0, 0, 5), Vec2(4, 2));
    Entity* front = Button(*world, "Front", Vec3(1, 0, -1), Vec2(2, 2));
    Entity* coin = world->CreateEntity("Coin");
    coin->transform().SetPosition(Vec3(-5, 0, 0));
    coin->AddComponent<CircleCollider2D>()->radius = 1;

    // The coin's edge is probed on the diagonal: (-5.7, 0.7) is 0.99 from its centre and hits,
    // (-5.8, 0.8) is 1.13 away and misses.
    const struct {
        Vec2 point;
        Entity* expected;
    } cases[] = {
        {{1, 0}, front},     // both hold it; the nearer the camera (smaller z) wins
        {{-1.5f, 0.5f}, back},  // only the back one
        {{1.9f, 0.9f}, front},
        {{2.5f, 0}, nullptr},  // beside both
        {{0, 1.5f}, nullptr},  // above both
        {{-5.7f, 0.7f}, coin},
        {{-5.8f, 0.8f}, nullptr},  // inside the circle's box, outside the circle
    };
    for (const auto& c : cases) {
        Collider2D* hit = Physics::OverlapPoint(c.point);
        EXPECT_EQ(hit ? hit->entity() : nullptr, c.expected) << c.point.x << ", " << c.point.y;
    }
    EXPECT_EQ(physics().OverlapPointAll(Vec2(1, 0)).size(), 2u);

    // Hidden buttons, other layers and 3D colliders do not count.
    front->SetActive(false);
    EXPECT_EQ(Physics::OverlapPoint(Vec2(1, 0))->entity(), back);
    // Layer 2 is left out when a query names no layers, so the same point answers only with
    // Layers::kAll.
    back->layer = 2;
    EXPECT_EQ(Physics::OverlapPoint(Vec2(1, 0)), nullptr);
    EXPECT_EQ(Physics::OverlapPoint(Vec2(1, 0), Layers::kAll)->entity(), back);
    BoxAt("Crate", Vec3(1, 0, 0));
    back->SetActive(false);
    EXPECT_EQ(Physics::OverlapPoint(Vec2(1, 0), Layers::kAll), nullptr);
}

TEST_F(Physics2DTest, ShapesFollowScaleRotationOffsetAndTiesGoToTheLatest) {
    Entity* bar = Button(*world, "Bar", Vec3(0), Vec2(1, 1));
    bar->transform().SetLocalScale(Vec3(4, 1, 1));
    bar->transform().SetLocalEulerAngles(Vec3(0, 0, 90));  // now 1 wide, 4 tall
    EXPECT_TRUE(Physics::OverlapPoint(Vec2(0, 1.9f)));
    EXPECT_FALSE(Physics::OverlapPoint(Vec2(1.9f, 0)));
    // The offset is scaled and turned too: 0.5 * 4 = 2 units along world y, so the bar now covers
    // y from 0 to 4.
    bar->GetComponent<BoxCollider2D>()->offset = Vec2(0.5f, 0);  // local x is world y
    EXPECT_TRUE(Physics::OverlapPoint(Vec2(0, 3.9f)));
    EXPECT_FALSE(Physics::OverlapPoint(Vec2(0, -1.9f)));

    Entity* a = Button(*world, "A", Vec3(10, 0, 0), Vec2(1));
    Entity* b = Button(*world, "B", Vec3(10, 0, 0), Vec2(1));
    EXPECT_EQ(Physics::OverlapPoint(Vec2(10, 0))->entity(), b);
    // Both have the same z, so switching a off and on makes it the latest, although b was created
    // after it.
    a->SetActive(false);
    a->SetActive(true);
    EXPECT_EQ(Physics::OverlapPoint(Vec2(10, 0))->entity(), a);
}

}  // namespace
}  // namespace vx::test
