#include <algorithm>
#include <set>

#include "PhysicsFixture.h"

namespace vx::test {
namespace {

using PhysicsQueryTest = PhysicsTest;

bool HitsCollider(const std::vector<RaycastHit>& hits, const Collider* c) {
    return std::any_of(hits.begin(), hits.end(), [&](const RaycastHit& h) { return h.collider == c; });
}

TEST_F(PhysicsQueryTest, RayThroughWallFindsWallAndBodyBehindItAndNearestIsTheWall) {
    Entity* wall = BoxAt("Wall", Vec3(0, 0, 5), Vec3(4, 4, 0.5f));
    Entity* soldier = Place("Soldier", Vec3(0, 0, 10));
    auto* capsule = soldier->AddComponent<CapsuleCollider>();
    RigidBody* body = Body(soldier, 70, false);

    const auto all = Physics::RaycastAll(Vec3(0), Math::kForward, 20);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_TRUE(HitsCollider(all, wall->GetComponent<BoxCollider>()));
    EXPECT_TRUE(HitsCollider(all, capsule));
    for (const RaycastHit& h : all) {
        if (h.collider != capsule) continue;
        EXPECT_EQ(h.rigidbody, body);
        EXPECT_EQ(h.entity, soldier);
        EXPECT_NEAR(h.distance, 9.5f, 0.01f);
    }

    const auto nearest = Physics::Raycast(Vec3(0), Math::kForward, 20);
    ASSERT_TRUE(nearest);
    EXPECT_EQ(nearest->collider.get(), wall->GetComponent<BoxCollider>());
    EXPECT_EQ(nearest->entity, wall);
    EXPECT_FALSE(nearest->rigidbody);
    EXPECT_FALSE(nearest->isTerrain);
    EXPECT_NEAR(nearest->distance, 4.75f, 0.01f);
    EXPECT_TRUE(Math::Approximately(nearest->point, Vec3(0, 0, nearest->distance)));
    EXPECT_NEAR(nearest->normal.z, -1.0f, 1e-3f);

    // The length limits the ray: the body at 9.5 is out of reach of a 7-unit ray.
    EXPECT_EQ(Physics::RaycastAll(Vec3(0), Math::kForward, 7).size(), 1u);
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Math::kForward, 4));
}

TEST_F(PhysicsQueryTest, LayerMasksLeaveOutTheLayersTheyDoNotName) {
    // 0xD3FFFFEB leaves out layers 2, 4, 26, 27 and 29; the default mask only layer 2.
    const std::set<int> missedByMask = {2, 4, 26, 27, 29};
    std::vector<Entity*> targets;
    for (int layer = 0; layer < 32; ++layer)
        targets.push_back(BoxAt("L" + std::to_string(layer), Vec3(layer * 3.0f, 0, 5), Vec3(1), layer));
    for (int layer = 0; layer < 32; ++layer) {
        SCOPED_TRACE("layer " + std::to_string(layer));
        const Vec3 origin(layer * 3.0f, 0, 0);
        const auto masked = Physics::Raycast(origin, Math::kForward, 10, 0xD3FFFFEBu);
        EXPECT_EQ(masked.has_value(), missedByMask.count(layer) == 0);
        if (masked) {
            EXPECT_EQ(masked->entity, targets[layer]);
        }
        EXPECT_EQ(Physics::Raycast(origin, Math::kForward, 10).has_value(), layer != 2);
        EXPECT_EQ(Physics::RaycastAll(origin, Math::kForward, 10, 0xD3FFFFEBu).size(),
                  missedByMask.count(layer) ? 0u : 1u);
        EXPECT_TRUE(Physics::Raycast(origin, Math::kForward, 10, Layers::kAll));
    }
}

class QueryMover : public Behaviour {
    VX_COMPONENT(QueryMover, Behaviour)
public:
    Handle<Entity> target;
    bool hitAtNew = false, hitAtOld = true;
    void OnFrame() override {
        target->transform().SetPosition(Vec3(10, 0, 5));
        hitAtNew = Physics::Raycast(Vec3(10, 0, 0), Math::kForward, 10).has_value();
        hitAtOld = Physics::Raycast(Vec3(0, 0, 0), Math::kForward, 10).has_value();
    }
};

TEST_F(PhysicsQueryTest, ColliderMovedByCodeIsHitAtItsNewPlaceInTheSameFrame) {
    Entity* crate = BoxAt("Crate", Vec3(0, 0, 5));
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Math::kForward, 10));
    auto* mover = world->CreateEntity("Mover")->AddComponent<QueryMover>();
    mover->target = crate;
    Steps(1);
    EXPECT_TRUE(mover->hitAtNew);
    EXPECT_FALSE(mover->hitAtOld);
}

TEST_F(PhysicsQueryTest, DeactivatingRemovesFromQueriesAtOnceAndReactivatingBringsBack) {
    Entity* parent = Place("Group", Vec3(0));
    Entity* crate = Place("Crate", Vec3(0, 0, 5), parent);
    Box(crate);
    Entity* ball = Place("Ball", Vec3(3, 0, 5), parent);
    Sphere(ball);
    Body(ball, 1, false);
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Math::kForward, 10));
    ASSERT_TRUE(Physics::Raycast(Vec3(3, 0, 0), Math::kForward, 10));

    crate->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Math::kForward, 10));
    EXPECT_TRUE(Physics::RaycastAll(Vec3(0), Math::kForward, 10).empty());
    crate->SetActive(true);
    EXPECT_TRUE(Physics::Raycast(Vec3(0), Math::kForward, 10));

    // Through an ancestor, and for a collider that moves with a body.
    parent->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Math::kForward, 10));
    EXPECT_FALSE(Physics::Raycast(Vec3(3, 0, 0), Math::kForward, 10));
    parent->SetActive(true);
    EXPECT_TRUE(Physics::Raycast(Vec3(0), Math::kForward, 10));
    const auto hit = Physics::Raycast(Vec3(3, 0, 0), Math::kForward, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rigidbody.get(), ball->GetComponent<RigidBody>());

    // Removing the component or the entity takes it out too.
    world->Destroy(crate->GetComponent<BoxCollider>());
    Steps(1);
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Math::kForward, 10));
    world->DestroyImmediate(ball);
    EXPECT_FALSE(Physics::Raycast(Vec3(3, 0, 0), Math::kForward, 10));
    EXPECT_EQ(physics().ColliderCount(), 0u);
    EXPECT_EQ(physics().BodyCount(), 0u);
}

TEST_F(PhysicsQueryTest, ChildCollidersOfABodyAreTellApartAndReportTheBody) {
    // A body whose colliders sit on children: the ray names the child it met.
    Entity* tank = Place("Tank", Vec3(0, 0, 10));
    RigidBody* body = Body(tank, 10, false);
    Entity* hull = Place("Hull", Vec3(-2, 0, 10), tank);
    Entity* turret = Place("Turret", Vec3(2, 0, 10), tank);
    auto* hullBox = Box(hull);
    auto* turretBall = Sphere(turret);
    const auto onHull = Physics::Raycast(Vec3(-2, 0, 0), Math::kForward, 20);
    const auto onTurret = Physics::Raycast(Vec3(2, 0, 0), Math::kForward, 20);
    ASSERT_TRUE(onHull && onTurret);
    EXPECT_EQ(onHull->collider.get(), hullBox);
    EXPECT_EQ(onHull->entity, hull);
    EXPECT_EQ(onTurret->collider.get(), turretBall);
    EXPECT_EQ(onTurret->rigidbody, body);
    EXPECT_EQ(onHull->rigidbody, body);
    EXPECT_NEAR(onTurret->distance, 9.5f, 0.01f);
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 0, 0), Math::kForward, 20));

    // Removing one child keeps the other reachable and correctly named.
    world->DestroyImmediate(hull);
    EXPECT_FALSE(Physics::Raycast(Vec3(-2, 0, 0), Math::kForward, 20));
    const auto still = Physics::Raycast(Vec3(2, 0, 0), Math::kForward, 20);
    ASSERT_TRUE(still);
    EXPECT_EQ(still->collider.get(), turretBall);
}

TEST_F(PhysicsQueryTest, TerrainsAreReportedAndHeightFieldsFollowTheirSamples) {
    // 3 x 3 samples over 10 x 10 units, a peak of 2 units in the middle.
    Entity* land = Place("Land", Vec3(0));
    auto* terrain = land->AddComponent<TerrainCollider>();
    terrain->SetHeights(3, 3, {0, 0, 0, 0, 1, 0, 0, 0, 0});
    terrain->size = Vec3(10, 2, 10);
    const Vec3 down(0, -1, 0);
    const struct {
        Vec3 x;
        float height;
    } samples[] = {{{5, 0, 5}, 2}, {{0, 0, 0}, 0}, {{2.5f, 0, 5}, 1}, {{9.9f, 0, 5}, 0.04f}};
    for (const auto& s : samples) {
        const auto hit = Physics::Raycast(s.x + Vec3(0, 50, 0), down, 100);
        ASSERT_TRUE(hit) << s.x.x << "," << s.x.z;
        EXPECT_NEAR(hit->point.y, s.height, 0.01f);
        EXPECT_TRUE(hit->isTerrain);
    }
    EXPECT_FALSE(Physics::Raycast(Vec3(-1, 50, 5), down, 100));

    Entity* floor = Place("Floor", Vec3(30, 1, 0));
    floor->transform().SetLocalScale(Vec3(2, 1, 2));
    auto* mesh = floor->AddComponent<MeshCollider>();
    mesh->mesh = "plane";
    mesh->isTerrain = true;
    const auto onFloor = Physics::Raycast(Vec3(39, 5, 9), down, 10);
    ASSERT_TRUE(onFloor);
    EXPECT_NEAR(onFloor->point.y, 1, 1e-3f);
    EXPECT_TRUE(onFloor->isTerrain);
    EXPECT_NEAR(onFloor->normal.y, 1, 1e-3f);
    EXPECT_FALSE(Physics::Raycast(Vec3(41, 5, 0), down, 10));
    mesh->isTerrain = false;
    EXPECT_FALSE(Physics::Raycast(Vec3(39, 5, 9), down, 10)->isTerrain);
}

TEST_F(PhysicsQueryTest, CollidersFollowScaleRotationAndRuntimeChanges) {
    Entity* pillar = BoxAt("Pillar", Vec3(0, 0, 10));
    pillar->transform().SetLocalScale(Vec3(2, 2, 4));
    EXPECT_NEAR(Physics::Raycast(Vec3(0), Math::kForward, 20)->distance, 8, 0.01f);
    // Turned a quarter about y, its 4-unit depth now lies along x.
    pillar->transform().SetLocalEulerAngles(Vec3(0, 90, 0));
    EXPECT_NEAR(Physics::Raycast(Vec3(0), Math::kForward, 20)->distance, 9, 0.01f);
    EXPECT_TRUE(Physics::Raycast(Vec3(1.9f, 0, 0), Math::kForward, 20));

    auto* box = pillar->GetComponent<BoxCollider>();
    box->SetSize(Vec3(1, 1, 3));  // local z now spans 3 x 2 = 6 units of world x
    EXPECT_TRUE(Physics::Raycast(Vec3(2.9f, 0, 0), Math::kForward, 20));
    box->SetCenter(Vec3(0, 5, 0));
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Math::kForward, 20));
    EXPECT_TRUE(Physics::Raycast(Vec3(0, 10, 0), Math::kForward, 20));

    // A field written directly is seen after the next physics step.
    box->center = Vec3(0);
    Steps(1);
    EXPECT_TRUE(Physics::Raycast(Vec3(0), Math::kForward, 20));
}

TEST_F(PhysicsQueryTest, QueriesHitTriggers) {
    Entity* zone = BoxAt("Zone", Vec3(0, 0, 5));
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    const auto hit = Physics::Raycast(Vec3(0), Math::kForward, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->entity, zone);
}

TEST_F(PhysicsQueryTest, BroadPhaseFindsWhatTestingEveryColliderFinds) {
    for (int i = 0; i < 300; ++i) {
        Entity* e = Place("C" + std::to_string(i), Random::InsideUnitSphere() * 15.0f);
        e->transform().SetRotation(Random::Rotation());
        e->transform().SetLocalScale(Vec3(Random::Range(0.5f, 2.0f), Random::Range(0.5f, 2.0f), 1));
        e->layer = Random::Range(0, 4);
        switch (i % 3) {
            case 0: Box(e, Vec3(Random::Range(0.5f, 3.0f), 1, 2)); break;
            case 1: Sphere(e, Random::Range(0.3f, 2.0f)); break;
            default: e->AddComponent<CapsuleCollider>()->direction = i % 2 ? 0 : 2; break;
        }
        if (i % 10 == 0) Body(e, 1, false);
    }
    std::vector<RaycastHit> fast, slow;
    size_t total = 0;
    for (int r = 0; r < 200; ++r) {
        const Vec3 origin = Random::InsideUnitSphere() * 20.0f;
        const Vec3 direction = Random::InsideUnitSphere() + Vec3(0.01f, 0, 0);
        physics().RaycastAll(origin, direction, 60, Layers::kDefaultRaycast, fast);
        physics().RaycastAllBruteForce(origin, direction, 60, Layers::kDefaultRaycast, slow);
        ASSERT_EQ(fast.size(), slow.size()) << "ray " << r;
        for (const RaycastHit& h : fast) {
            auto same = std::find_if(slow.begin(), slow.end(), [&](const RaycastHit& s) { return s.collider == h.collider; });
            ASSERT_NE(same, slow.end());
            EXPECT_NEAR(same->distance, h.distance, 1e-3f);
            EXPECT_NE(h.entity->layer, 2);
        }
        const auto nearest = physics().Raycast(origin, direction, 60);
        ASSERT_EQ(nearest.has_value(), !fast.empty());
        if (nearest) {
            const float closest = std::min_element(fast.begin(), fast.end(), [](auto& a, auto& b) { return a.distance < b.distance; })->distance;
            EXPECT_NEAR(nearest->distance, closest, 1e-3f);
        }
        total += fast.size();
    }
    EXPECT_GT(total, 100u);  // the scene is dense enough for the comparison to mean something
}

}  // namespace
}  // namespace vx::test
using vx::test::QueryMover;
VX_DESCRIBE(QueryMover) {}
