#include <algorithm>
#include <functional>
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

// Casts random rays through the query trees and through every collider in turn: both must
// find the same colliders at the same distances, and the nearest-hit query the nearest of them.
// Rays beyond the random ones are aimed at each of `targets` (the places of what just changed).
size_t ExpectTreesAgreeWithEveryCollider(PhysicsWorld& physics, int rays, const std::vector<Vec3>& targets = {}) {
    std::vector<RaycastHit> fast, slow;
    size_t total = 0;
    for (int r = 0; r < rays + static_cast<int>(targets.size()); ++r) {
        SCOPED_TRACE("ray " + std::to_string(r));
        const Vec3 origin = Random::InsideUnitSphere() * 20.0f;
        const Vec3 direction = r < rays ? Random::InsideUnitSphere() + Vec3(0.01f, 0, 0)
                                        : targets[static_cast<size_t>(r - rays)] - origin + Vec3(0.01f, 0, 0);
        const uint32_t mask = r % 4 == 0 ? Layers::kAll : Layers::kDefaultRaycast;
        physics.RaycastAll(origin, direction, 60, mask, fast);
        physics.RaycastAllBruteForce(origin, direction, 60, mask, slow);
        EXPECT_EQ(fast.size(), slow.size());
        for (const RaycastHit& h : fast) {
            auto same = std::find_if(slow.begin(), slow.end(), [&](const RaycastHit& s) { return s.collider == h.collider; });
            if (same == slow.end()) {
                ADD_FAILURE() << "the trees found " << h.entity->name << ", testing every collider did not";
                continue;
            }
            EXPECT_NEAR(same->distance, h.distance, 1e-3f);
            EXPECT_EQ(same->rigidbody, h.rigidbody);
            EXPECT_EQ(same->isTerrain, h.isTerrain);
            if (mask != Layers::kAll) {
                EXPECT_NE(h.entity->layer, 2);
            }
        }
        const auto nearest = physics.Raycast(origin, direction, 60, mask);
        EXPECT_EQ(nearest.has_value(), !slow.empty());
        if (nearest && !slow.empty()) {
            const float closest = std::min_element(slow.begin(), slow.end(), [](auto& a, auto& b) { return a.distance < b.distance; })->distance;
            EXPECT_NEAR(nearest->distance, closest, 1e-3f);
        }
        total += slow.size();
    }
    return total;
}

TEST_F(PhysicsQueryTest, BroadPhaseFindsWhatTestingEveryColliderFinds) {
    // Boxes, balls and capsules on layers 0-3, some triggers, every tenth a body; a mesh and a
    // height field among them.
    std::vector<Entity*> entities;
    std::vector<RigidBody*> bodies;
    for (int i = 0; i < 300; ++i) {
        Entity* e = Place("C" + std::to_string(i), Random::InsideUnitSphere() * 15.0f);
        e->transform().SetRotation(Random::Rotation());
        e->transform().SetLocalScale(Vec3(Random::Range(0.5f, 2.0f), Random::Range(0.5f, 2.0f), 1));
        e->layer = Random::Range(0, 4);
        Collider* c = nullptr;
        switch (i % 3) {
            case 0: c = Box(e, Vec3(Random::Range(0.5f, 3.0f), 1, 2)); break;
            case 1: c = Sphere(e, Random::Range(0.3f, 2.0f)); break;
            default: {
                auto* capsule = e->AddComponent<CapsuleCollider>();
                capsule->direction = i % 2 ? 0 : 2;
                c = capsule;
                break;
            }
        }
        if (i % 7 == 0) c->isTrigger = true;
        if (i % 10 == 0) bodies.push_back(Body(e, 1, false));
        entities.push_back(e);
    }
    Entity* ramp = Place("Ramp", Vec3(0, -3, 0));
    ramp->transform().SetLocalEulerAngles(Vec3(20, 0, 10));
    ramp->transform().SetLocalScale(Vec3(2, 1, 2));
    ramp->AddComponent<MeshCollider>()->mesh = "plane";
    Entity* hills = Place("Hills", Vec3(-10, -8, -10));
    hills->AddComponent<TerrainCollider>()->SetHeights(3, 3, {0, 1, 0, 2, 3, 1, 0, 1, 0});
    hills->GetComponent<TerrainCollider>()->size = Vec3(20, 2, 20);

    // Placed once and never moved: all of it in the settled tree.
    EXPECT_GT(ExpectTreesAgreeWithEveryCollider(physics(), 150), 100u);
    EXPECT_GT(physics().RayTrees().settled, 250u);
    EXPECT_EQ(physics().RayTrees().movers, 0u);

    // In the same frame: some move by code, go inactive or away, change layer or size; new ones
    // come. Few enough that the settled tree is not rebuilt yet: it answers with items switched
    // off, and the movers answer beside it. (No body among them.)
    for (int i = 1; i < 300; i += 10) entities[i]->transform().SetPosition(Random::InsideUnitSphere() * 15.0f);
    for (int i = 2; i < 300; i += 25) entities[i]->SetActive(false);
    for (int i = 3; i < 300; i += 30) world->DestroyImmediate(entities[i]);
    for (int i = 4; i < 300; i += 10) entities[i]->layer = 2;
    for (int i = 6; i < 300; i += 60) entities[i]->GetComponent<BoxCollider>()->SetSize(Vec3(4, 0.5f, 0.5f));
    for (int i = 0; i < 30; ++i) Sphere(Place("New" + std::to_string(i), Random::InsideUnitSphere() * 15.0f), 1);
    ExpectTreesAgreeWithEveryCollider(physics(), 150);
    EXPECT_GT(physics().RayTrees().switchedOff, 50u);
    EXPECT_GT(physics().RayTrees().movers, 60u);

    // Bodies on the move, with the triggers they carry, through a few physics steps.
    for (RigidBody* b : bodies) b->SetVelocity(Random::InsideUnitSphere() * 40.0f);
    for (int step = 0; step < 3; ++step) {
        Steps(1);
        ExpectTreesAgreeWithEveryCollider(physics(), 50);
    }
    EXPECT_GT(physics().RayTrees().switchedOff, 50u);

    // Once the moved colliders have kept still for a while they join a rebuilt settled tree;
    // the triggers riding on the five bodies that carry one stay outside it.
    Steps(12);
    ExpectTreesAgreeWithEveryCollider(physics(), 150);
    EXPECT_EQ(physics().RayTrees().switchedOff, 0u);
    EXPECT_EQ(physics().RayTrees().movers, 5u);
}

// Many changes in every frame, phase after phase: the trees are refitted, grown beside and
// rebuilt as they go, and must answer exactly as testing every collider does after each frame.
TEST_F(PhysicsQueryTest, TreesStayExactThroughFramesOfManyChanges) {
    Random::Seed(23);
    std::vector<Entity*> statics, kinematic, dynamic;
    for (int i = 0; i < 400; ++i) {
        Entity* e = Place("S" + std::to_string(i), Random::InsideUnitSphere() * 18.0f);
        e->transform().SetRotation(Random::Rotation());
        e->layer = i % 5 == 0 ? 2 : 0;
        if (i % 2) Box(e, Vec3(Random::Range(0.3f, 2.0f), 1, 1));
        else Sphere(e, Random::Range(0.3f, 1.5f));
        statics.push_back(e);
    }
    for (int i = 0; i < 60; ++i) {
        Entity* e = Place("K" + std::to_string(i), Random::InsideUnitSphere() * 15.0f);
        e->AddComponent<CapsuleCollider>();
        Body(e, 1, false)->isKinematic = true;
        kinematic.push_back(e);
    }
    for (int i = 0; i < 20; ++i) {
        Entity* e = Place("D" + std::to_string(i), Random::InsideUnitSphere() * 15.0f);
        Box(e, Vec3(0.5f));
        Body(e, 1, false)->SetVelocity(Random::InsideUnitSphere() * 20.0f);
        dynamic.push_back(e);
    }
    Steps(12);
    ExpectTreesAgreeWithEveryCollider(physics(), 60);

    int added = 0;
    auto alive = [](std::vector<Entity*>& list, int i) { return list[static_cast<size_t>(i) % list.size()]; };
    const struct {
        const char* what;
        std::function<void(int frame)> change;
    } phases[] = {
        {"a few statics and every kinematic body move",
         [&](int) {
             for (int i = 0; i < 5; ++i) alive(statics, Random::Range(0, 400))->transform().SetPosition(Random::InsideUnitSphere() * 18.0f);
             for (Entity* e : kinematic) e->transform().SetPosition(e->transform().position() + Random::InsideUnitSphere() * 0.7f);
         }},
        {"the dynamic bodies asleep; two kinematic bodies jump far each frame",
         [&](int frame) {
             for (Entity* e : dynamic) e->GetComponent<RigidBody>()->Sleep();
             for (int i = 0; i < 2; ++i) alive(kinematic, 2 * frame + i)->transform().SetPosition(Random::InsideUnitSphere() * 25.0f);
         }},
        {"a hundred statics move each frame",
         [&](int) {
             for (int i = 0; i < 100; ++i) alive(statics, Random::Range(0, 400))->transform().SetPosition(Random::InsideUnitSphere() * 18.0f);
         }},
        {"kinematic bodies jump far",
         [&](int) {
             for (Entity* e : kinematic) e->transform().SetPosition(Random::InsideUnitSphere() * 25.0f);
         }},
        {"resized by the setters and by their fields",
         [&](int frame) {
             for (int i = frame; i < 400; i += 9) {
                 if (auto* box = statics[i]->GetComponent<BoxCollider>()) box->SetSize(Vec3(Random::Range(0.2f, 3.0f)));
                 else statics[i]->GetComponent<SphereCollider>()->radius = Random::Range(0.2f, 2.5f);  // seen after the step
             }
             for (int i = frame % 3; i < 60; i += 3) kinematic[i]->GetComponent<CapsuleCollider>()->SetRadius(Random::Range(0.2f, 1.2f));
         }},
        {"forty added each frame",
         [&](int) {
             for (int i = 0; i < 40; ++i) {
                 Entity* e = Place("N" + std::to_string(added++), Random::InsideUnitSphere() * 18.0f);
                 if (i % 4 == 0) {
                     Sphere(e, 0.6f);
                     Body(e, 1, false)->isKinematic = true;
                     kinematic.push_back(e);
                 } else {
                     Box(e, Vec3(0.8f));
                     statics.push_back(e);
                 }
             }
         }},
        {"thirty removed or switched off each frame",
         [&](int frame) {
             for (int i = 0; i < 30 && statics.size() > 50; ++i) {
                 const size_t at = static_cast<size_t>(Random::Range(0, static_cast<int>(statics.size())));
                 Entity* e = statics[at];
                 statics.erase(statics.begin() + static_cast<std::ptrdiff_t>(at));
                 if (i % 3 == 0) e->SetActive(false);
                 else world->DestroyImmediate(e);
             }
             if (kinematic.size() > 10) {
                 world->DestroyImmediate(kinematic.back());
                 kinematic.pop_back();
             }
             if (frame % 2) world->DestroyImmediate(kinematic.front()), kinematic.erase(kinematic.begin());
         }},
        {"layers change, told through MarkChanged: bodies as they move, and colliders",
         [&](int frame) {
             for (size_t i = static_cast<size_t>(frame % 2); i < kinematic.size(); i += 2) {
                 Entity* e = kinematic[i];
                 e->layer = e->layer == 2 ? 0 : 2;
                 e->transform().SetPosition(e->transform().position() + Random::InsideUnitSphere() * 0.3f);
                 e->GetComponent<Collider>()->MarkChanged();
             }
             for (int i = 0; i < 20; ++i) {
                 Entity* e = alive(statics, Random::Range(0, 1000));
                 e->layer = e->layer == 2 ? 0 : 2;
                 if (i % 4 == 0) e->transform().SetPosition(Random::InsideUnitSphere() * 18.0f);
                 e->GetComponent<Collider>()->MarkChanged();
             }
         }},
        {"placed again where they are, or moved away, asked about and brought back",
         [&](int frame) {
             // The same place bumps the transforms' versions without moving the boxes.
             for (Entity* e : kinematic) e->transform().SetPosition(e->transform().position());
             for (int i = 0; i < 10; ++i) {
                 Entity* e = alive(statics, frame * 10 + i);
                 e->transform().SetPosition(e->transform().position());
             }
             // A query between the moves takes the far place into the trees; the next must find
             // the bodies back home.
             std::vector<std::pair<Entity*, Vec3>> home;
             for (size_t i = static_cast<size_t>(frame % 3); i < kinematic.size(); i += 3) home.emplace_back(kinematic[i], kinematic[i]->transform().position());
             for (int i = 0; i < 10; ++i) {
                 Entity* e = alive(statics, frame * 7 + 3 * i);
                 home.emplace_back(e, e->transform().position());
             }
             for (auto& [e, at] : home) e->transform().SetPosition(at + Vec3(30, 0, 0));
             ExpectTreesAgreeWithEveryCollider(physics(), 10);
             for (auto& [e, at] : home) e->transform().SetPosition(at);
         }},
        {"everything at once",
         [&](int frame) {
             for (int i = 0; i < 50; ++i) alive(statics, Random::Range(0, 1000))->transform().SetPosition(Random::InsideUnitSphere() * 18.0f);
             for (Entity* e : kinematic) e->transform().SetPosition(e->transform().position() + Random::InsideUnitSphere() * 0.5f);
             for (int i = 0; i < 10; ++i) Box(Place("M" + std::to_string(added++), Random::InsideUnitSphere() * 18.0f), Vec3(1.2f));
             world->DestroyImmediate(statics.back());
             statics.pop_back();
             if (frame % 3 == 0) alive(statics, frame)->GetComponent<Collider>()->SetCenter(Vec3(0, 1, 0));
         }},
    };
    for (const auto& phase : phases) {
        SCOPED_TRACE(phase.what);
        for (int frame = 0; frame < 6; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            phase.change(frame);
            // Aimed at every body and at some statics, as well as at random.
            std::vector<Vec3> targets;
            for (const auto* list : {&kinematic, &dynamic})
                for (Entity* e : *list) targets.push_back(e->transform().position());
            for (size_t i = static_cast<size_t>(frame); i < statics.size(); i += 8) targets.push_back(statics[i]->transform().position());
            ExpectTreesAgreeWithEveryCollider(physics(), 30, targets);  // before the step: queries bring the changes in
            Steps(1);
            targets.clear();
            for (const auto* list : {&kinematic, &dynamic})
                for (Entity* e : *list) targets.push_back(e->transform().position());
            ExpectTreesAgreeWithEveryCollider(physics(), 30, targets);
        }
    }
    // Left alone, the moved statics settle.
    Steps(12);
    ExpectTreesAgreeWithEveryCollider(physics(), 100);
}

// A big enough scene that its colliders sit in the settled tree: every change reaches the very
// next query.
TEST_F(PhysicsQueryTest, ChangesToSettledCollidersReachTheNextQuery) {
    // A 10 x 10 wall of unit boxes, 3 units apart, 10 units ahead; a ray from (3i, 3j, 0)
    // forward meets box (i, j) at a distance of 9.5.
    std::vector<Entity*> grid;
    for (int i = 0; i < 100; ++i) grid.push_back(BoxAt("B" + std::to_string(i), Vec3((i % 10) * 3.0f, (i / 10) * 3.0f, 10)));
    Steps(1);
    ASSERT_EQ(physics().RayTrees().settled, 100u);

    struct Probe {
        Vec3 offset;  // from the target's own ray origin
        uint32_t mask;
        bool hitsTarget;
    };
    struct Case {
        const char* what;
        std::function<void(Entity&)> change;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"moved by code", [](Entity& e) { e.transform().SetPosition(e.transform().position() + Vec3(0, 0, 20)); },
         {{Vec3(0), Layers::kDefaultRaycast, false}, {Vec3(0, 0, 20), Layers::kDefaultRaycast, true}}},
        {"deactivated", [](Entity& e) { e.SetActive(false); }, {{Vec3(0), Layers::kDefaultRaycast, false}}},
        {"deactivated and back", [](Entity& e) { e.SetActive(false); e.SetActive(true); }, {{Vec3(0), Layers::kDefaultRaycast, true}}},
        {"removed", [this](Entity& e) { world->DestroyImmediate(&e); }, {{Vec3(0), Layers::kAll, false}}},
        {"on layer 2", [](Entity& e) { e.layer = 2; },
         {{Vec3(0), Layers::kDefaultRaycast, false}, {Vec3(0), Layers::kAll, true}}},
        {"made wider", [](Entity& e) { e.GetComponent<BoxCollider>()->SetSize(Vec3(4, 1, 1)); },
         {{Vec3(1.5f, 0, 0), Layers::kDefaultRaycast, true}}},
        {"made a trigger", [](Entity& e) { e.GetComponent<BoxCollider>()->SetTrigger(true); },
         {{Vec3(0), Layers::kDefaultRaycast, true}}},
        {"turned", [](Entity& e) { e.transform().SetLocalScale(Vec3(4, 1, 1)); e.transform().SetLocalEulerAngles(Vec3(0, 0, 90)); },
         {{Vec3(0, 1.5f, 0), Layers::kDefaultRaycast, true}, {Vec3(1.2f, 0, 0), Layers::kDefaultRaycast, false}}},
    };
    // Each case changes its own box, with unchanged boxes around it.
    const int targets[] = {11, 14, 17, 41, 44, 47, 71, 74};
    static_assert(std::size(targets) == std::size(cases));
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.what);
        Entity* e = grid[targets[k]];
        const Vec3 start(e->transform().position().x, e->transform().position().y, 0);
        const Collider* collider = e->GetComponent<BoxCollider>();
        c.change(*e);
        for (const Probe& p : c.probes) {
            const auto nearest = Physics::Raycast(start + p.offset, Math::kForward, 20, p.mask);
            EXPECT_EQ(nearest && nearest->collider.get() == collider, p.hitsTarget) << "offset " << p.offset.x << "," << p.offset.y << "," << p.offset.z;
            EXPECT_EQ(HitsCollider(Physics::RaycastAll(start + p.offset, Math::kForward, 20, p.mask), collider), p.hitsTarget);
        }
    }
}

// Fields written directly, without the setters, on settled colliders among many unchanged ones:
// the next physics step sees each of them.
TEST_F(PhysicsQueryTest, FieldsWrittenDirectlyAreSeenAfterTheNextStep) {
    struct Case {
        const char* what;
        std::function<Collider*(Entity&)> make;
        std::function<void(Collider&)> write;
        Vec3 offset;  // from the collider's centre, a ray forward that only the changed shape meets
    };
    const Case cases[] = {
        {"box size", [](Entity& e) { return e.AddComponent<BoxCollider>(); },
         [](Collider& c) { static_cast<BoxCollider&>(c).size = Vec3(4, 1, 1); }, Vec3(1.5f, 0, 0)},
        {"box centre", [](Entity& e) { return e.AddComponent<BoxCollider>(); }, [](Collider& c) { c.center = Vec3(0, 2, 0); },
         Vec3(0, 2, 0)},
        {"sphere radius", [](Entity& e) { return e.AddComponent<SphereCollider>(); },
         [](Collider& c) { static_cast<SphereCollider&>(c).radius = 1.4f; }, Vec3(0, 1.1f, 0)},
        {"capsule radius", [](Entity& e) { return e.AddComponent<CapsuleCollider>(); },
         [](Collider& c) { static_cast<CapsuleCollider&>(c).radius = 0.9f; }, Vec3(0.75f, 0, 0)},
        {"capsule height", [](Entity& e) { return e.AddComponent<CapsuleCollider>(); },
         [](Collider& c) { static_cast<CapsuleCollider&>(c).height = 2.8f; }, Vec3(0, 1.2f, 0)},
        {"capsule direction", [](Entity& e) { return e.AddComponent<CapsuleCollider>(); },
         [](Collider& c) { static_cast<CapsuleCollider&>(c).direction = 0; }, Vec3(0.8f, 0, 0)},
    };
    // Walls of unit boxes, 3 units apart, 10 units ahead, with each case's collider in each: in
    // the second the changed colliders also move in the frame of the write (a step then finds
    // them both queued by their move and changed in its look at every collider's fields).
    struct Wall {
        float x;
        bool moves;
        std::vector<Collider*> changed;
    };
    Wall walls[] = {{0, false, {}}, {100, true, {}}};
    for (Wall& wall : walls) {
        for (int i = 0; i < 100; ++i) {
            Entity* e = Place("C" + std::to_string(i), Vec3(wall.x + (i % 10) * 3.0f, (i / 10) * 3.0f, 10));
            const size_t k = static_cast<size_t>(i / 13);
            if (i % 13 == 6 && k < std::size(cases)) wall.changed.push_back(cases[k].make(*e));
            else Box(e);
        }
        ASSERT_EQ(wall.changed.size(), std::size(cases));
    }
    Steps(1);
    ASSERT_EQ(physics().RayTrees().settled, 200u);
    auto hits = [](const Collider* c, const Vec3& offset) {
        const Vec3 p = c->transform().position() + offset;
        const auto hit = Physics::Raycast(Vec3(p.x, p.y, 0), Math::kForward, 20);
        return hit && hit->collider.get() == c;
    };
    for (Wall& wall : walls) {
        SCOPED_TRACE(wall.moves ? "moved too" : "in place");
        for (size_t k = 0; k < std::size(cases); ++k) {
            SCOPED_TRACE(cases[k].what);
            EXPECT_FALSE(hits(wall.changed[k], cases[k].offset));
            cases[k].write(*wall.changed[k]);
            if (wall.moves) wall.changed[k]->transform().SetPosition(wall.changed[k]->transform().position() + Vec3(0, 0, 0.5f));
        }
    }
    Steps(1);
    for (Wall& wall : walls) {
        SCOPED_TRACE(wall.moves ? "moved too" : "in place");
        for (size_t k = 0; k < std::size(cases); ++k) {
            SCOPED_TRACE(cases[k].what);
            EXPECT_TRUE(hits(wall.changed[k], cases[k].offset));
        }
    }
}

// Layers written directly on what moves (bodies, colliders moved lately), without a move or
// MarkChanged(): the next physics step sees them, and rays mask them in or out from then on.
TEST_F(PhysicsQueryTest, LayersWrittenDirectlyOnMoversAreSeenAfterTheNextStep) {
    // A row of kinematic bodies and code-moved colliders 10 units ahead, and a body with its
    // collider on a child; all moved once, so all are movers, and enough of them that they are
    // in the movers' tree rather than waiting beside it.
    std::vector<Entity*> row;
    for (int i = 0; i < 48; ++i) {
        Entity* e = Place("K" + std::to_string(i), Vec3(i * 3.0f, 0, 10));
        Sphere(e, 0.5f);
        if (i % 3) Body(e, 1, false)->isKinematic = true;
        e->layer = i % 2 ? 2 : 0;
        row.push_back(e);
    }
    Entity* carrier = Place("Carrier", Vec3(-3, 0, 10));
    Body(carrier, 1, false)->isKinematic = true;
    Entity* part = Place("Part", Vec3(-3, 0, 10), carrier);
    Box(part);
    Steps(1);
    for (Entity* e : row) e->transform().SetPosition(e->transform().position() + Vec3(0, 0, 0.5f));
    carrier->transform().SetPosition(carrier->transform().position() + Vec3(0, 0, 0.5f));
    Steps(1);
    ASSERT_GE(physics().RayTrees().movers, 16u);  // the code-moved colliders; bodies are always movers

    auto hit = [](Entity* e, uint32_t mask) {
        const Vec3 p = e->transform().position();
        return HitsCollider(Physics::RaycastAll(Vec3(p.x, p.y, 0), Math::kForward, 20, mask), e->GetComponent<Collider>());
    };
    std::vector<Entity*> targets = row;
    targets.push_back(part);
    for (Entity* e : targets) e->layer = e->layer == 2 ? 0 : 2;  // the part's body keeps layer 0
    Steps(1);
    for (Entity* e : targets) {
        SCOPED_TRACE(e->name + " now on layer " + std::to_string(e->layer));
        EXPECT_EQ(hit(e, Layers::kDefaultRaycast), e->layer != 2);
        EXPECT_TRUE(hit(e, Layers::kAll));
        EXPECT_EQ(hit(e, 1u << 2), e->layer == 2);
    }
}

TEST_F(PhysicsQueryTest, RaysGrazingTheOutermostPointsOfSettledShapesStillHit) {
    // Enough colliders for the settled tree; the shapes under test touch their bounds only at
    // single points, where a box test that rounds the wrong way would lose the hit.
    for (int i = 0; i < 100; ++i) BoxAt("Filler" + std::to_string(i), Vec3(100 + (i % 10) * 3.0f, (i / 10) * 3.0f, 50));
    Entity* ball = Place("Ball", Vec3(0, 0, 10));
    Sphere(ball, 1);
    Entity* diamond = BoxAt("Diamond", Vec3(10, 0, 10), Vec3(2));
    diamond->transform().SetLocalEulerAngles(Vec3(0, 0, 45));  // a corner at the top, sqrt(2) up
    Entity* pill = Place("Pill", Vec3(20, 0, 10));
    pill->AddComponent<CapsuleCollider>();  // radius 0.5, top of its cap 1 up
    Steps(1);
    ASSERT_GE(physics().RayTrees().settled, 103u);

    const struct {
        const char* what;
        Entity* target;
        float top;  // height of the outermost point above the centre
    } shapes[] = {{"sphere", ball, 1}, {"turned box", diamond, std::sqrt(2.0f)}, {"capsule", pill, 1}};
    for (const auto& s : shapes) {
        SCOPED_TRACE(s.what);
        const Vec3 centre = s.target->transform().position();
        for (const float off : {-1e-3f, 1e-3f}) {
            // Across the shape from the side, just under or just over its top.
            const Vec3 origin = centre + Vec3(-5, s.top + off, 0);
            const auto hit = Physics::Raycast(origin, Math::kRight, 10);
            EXPECT_EQ(hit && hit->entity == s.target, off < 0) << "offset " << off;
        }
    }
}

// The trees' hits of a ray are exactly those of testing every collider: the same colliders,
// distances, points, normals and bodies, each once; the nearest is the nearest of them.
void ExpectExactlyTheHitsOfTestingEveryCollider(PhysicsWorld& physics, const Vec3& origin, const Vec3& direction, uint32_t mask) {
    std::vector<RaycastHit> fast, slow;
    physics.RaycastAll(origin, direction, 60, mask, fast);
    physics.RaycastAllBruteForce(origin, direction, 60, mask, slow);
    ASSERT_EQ(fast.size(), slow.size());
    std::set<const Collider*> seen;
    for (const RaycastHit& h : fast) {
        EXPECT_TRUE(seen.insert(h.collider.get()).second) << h.entity->name << " reported twice";
        auto same = std::find_if(slow.begin(), slow.end(), [&](const RaycastHit& s) { return s.collider == h.collider; });
        ASSERT_NE(same, slow.end()) << h.entity->name;
        EXPECT_EQ(same->distance, h.distance) << h.entity->name;
        EXPECT_EQ(same->point, h.point) << h.entity->name;
        EXPECT_EQ(same->normal, h.normal) << h.entity->name;
        EXPECT_EQ(same->entity, h.entity);
        EXPECT_EQ(same->rigidbody, h.rigidbody);
    }
    const auto nearest = physics.Raycast(origin, direction, 60, mask);
    ASSERT_EQ(nearest.has_value(), !slow.empty());
    if (!nearest) return;
    const RaycastHit& best = *std::min_element(slow.begin(), slow.end(), [](auto& a, auto& b) { return a.distance < b.distance; });
    EXPECT_EQ(nearest->distance, best.distance);
    const bool tie = std::count_if(slow.begin(), slow.end(), [&](auto& h) { return h.distance == best.distance; }) > 1;
    if (!tie) {
        EXPECT_EQ(nearest->collider, best.collider) << nearest->entity->name << " for " << best.entity->name;
        EXPECT_EQ(nearest->point, best.point);
        EXPECT_EQ(nearest->normal, best.normal);
        EXPECT_EQ(nearest->rigidbody, best.rigidbody);
    }
}

// Every-hit and nearest-hit rays give what testing every collider gives, to the last bit: the
// same distances, points and normals, one hit per collider, and the nearest of them. Bodies
// carry several colliders, some turned and some set off on their children; closed meshes give
// two triangles to a ray that crosses them, of which the nearer one counts.
TEST_F(PhysicsQueryTest, RayHitsAreExactlyThoseOfTestingEveryCollider) {
    Random::Seed(41);
    for (int i = 0; i < 150; ++i) {
        Entity* e = Place("S" + std::to_string(i), Random::InsideUnitSphere() * 18.0f);
        e->transform().SetRotation(Random::Rotation());
        e->layer = i % 6 == 0 ? 2 : 0;
        if (i % 3 == 0) Box(e, Vec3(Random::Range(0.3f, 2.0f), 1, 1.5f));
        else if (i % 3 == 1) Sphere(e, Random::Range(0.3f, 1.5f));
        else e->AddComponent<CapsuleCollider>()->direction = i % 2 ? 0 : 2;
    }
    std::vector<Entity*> meshes, moving;
    for (int i = 0; i < 8; ++i) {
        Entity* e = Place("Mesh" + std::to_string(i), Random::InsideUnitSphere() * 12.0f);
        e->transform().SetRotation(Random::Rotation());
        e->transform().SetLocalScale(Vec3(Random::Range(1.0f, 3.0f)));
        e->AddComponent<MeshCollider>()->mesh = "cube";
        meshes.push_back(e);
        if (i % 2) moving.push_back(e);  // moved by code every frame: never settled
    }
    std::vector<Entity*> carriers, parts;
    for (int i = 0; i < 20; ++i) {
        Entity* e = Place("Carrier" + std::to_string(i), Random::InsideUnitSphere() * 12.0f);
        Body(e, 1, false)->isKinematic = true;
        if (i % 4 == 0) e->transform().SetRotation(Random::Rotation());
        Box(e, Vec3(0.8f));
        Entity* arm = Place("Arm" + std::to_string(i), e->transform().position() + Vec3(1.5f, 0, 0), e);
        arm->transform().SetLocalEulerAngles(Vec3(0, 30, 20));  // a turned member
        arm->AddComponent<CapsuleCollider>()->direction = 0;
        Entity* head = Place("Head" + std::to_string(i), e->transform().position() + Vec3(0, 1.2f, 0), e);
        head->layer = i % 3 == 0 ? 2 : 0;
        Sphere(head, 0.4f);
        carriers.push_back(e);
        parts.insert(parts.end(), {arm, head});
    }

    for (int frame = 0; frame < 14; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        for (Entity* e : carriers) e->transform().SetPosition(e->transform().position() + Random::InsideUnitSphere() * 0.4f);
        for (Entity* e : moving) e->transform().SetPosition(e->transform().position() + Random::InsideUnitSphere() * 0.3f);
        for (int r = 0; r < 40; ++r) {
            SCOPED_TRACE("ray " + std::to_string(r));
            ExpectExactlyTheHitsOfTestingEveryCollider(physics(), Random::InsideUnitSphere() * 20.0f,
                                                       Random::InsideUnitSphere() + Vec3(0.01f, 0, 0),
                                                       r % 3 == 0 ? Layers::kAll : Layers::kDefaultRaycast);
        }
        for (const auto* list : {&parts, &carriers, &meshes}) {
            for (Entity* e : *list) {
                SCOPED_TRACE("aimed at " + e->name);
                const Vec3 origin = e->transform().position() + Vec3(20, 7, -9);
                ExpectExactlyTheHitsOfTestingEveryCollider(physics(), origin, e->transform().position() - origin, Layers::kAll);
            }
        }
        // From outside, a closed mesh is met where the ray enters it, before its centre.
        for (Entity* e : meshes) {
            SCOPED_TRACE("through " + e->name);
            const Vec3 origin = e->transform().position() + Vec3(-15, 4, 6);
            const Vec3 toCentre = e->transform().position() - origin;
            std::vector<RaycastHit> hits;
            physics().RaycastAll(origin, toCentre, 60, Layers::kAll, hits);
            const auto on = std::find_if(hits.begin(), hits.end(), [&](const RaycastHit& h) { return h.entity == e; });
            ASSERT_NE(on, hits.end());
            EXPECT_LT(on->distance, glm::length(toCentre));
        }
        Steps(1);
    }
    // The walls and the unmoved meshes settled; carriers and moved meshes stayed movers.
    EXPECT_GT(physics().RayTrees().settled, 150u);
    EXPECT_EQ(physics().RayTrees().movers, 4u);
}

// Bodies of one box, sphere or capsule, which rays test without their compounds, through
// changes of that one shape: resized by setters and by fields, set off from the centre, turned
// on a child, joined by a second shape and left again, switched off and on, and carried on
// turned bodies, kinematic and dynamic. After each change, before and after the step, rays
// aimed at every body hit exactly what testing every collider hits.
TEST_F(PhysicsQueryTest, BodiesOfOneShapeAreHitExactlyThroughChangesOfThatShape) {
    Random::Seed(57);
    std::vector<Entity*> bodies;
    for (int i = 0; i < 24; ++i) {
        Entity* e = Place("B" + std::to_string(i), Random::InsideUnitSphere() * 10.0f);
        if (i % 4 == 1) e->transform().SetRotation(Random::Rotation());
        Entity* holder = e;
        if (i % 6 == 2 || i % 6 == 5) {  // the shape on a child set off, some turned; the body's entity bare
            holder = Place("Part" + std::to_string(i), e->transform().position() + Vec3(0.5f, 0, 0), e);
            if (i % 6 == 5) holder->transform().SetLocalEulerAngles(Vec3(0, 40, 10));
        }
        switch (i % 3) {
            case 0: Box(holder, Vec3(0.6f, 1.8f, 0.6f)); break;
            case 1: Sphere(holder, 0.5f); break;
            default: holder->AddComponent<CapsuleCollider>()->direction = i % 2 ? 1 : 2; break;
        }
        Body(e, 1, false)->isKinematic = i % 5 != 0;
        bodies.push_back(e);
    }
    Steps(2);
    auto shapeOf = [](Entity* e) {
        Collider* c = e->GetComponent<Collider>();
        return c ? c : e->children().front()->GetComponent<Collider>();  // on its child
    };
    std::vector<Entity*> extras;
    const struct {
        const char* what;
        std::function<void(int frame)> change;
    } phases[] = {
        {"moved", [&](int) {
             for (Entity* e : bodies) e->transform().SetPosition(e->transform().position() + Random::InsideUnitSphere() * 0.5f);
         }},
        {"resized by setters and by fields", [&](int frame) {
             for (size_t i = static_cast<size_t>(frame % 2); i < bodies.size(); i += 2) {
                 Collider* c = shapeOf(bodies[i]);
                 if (auto* box = dynamic_cast<BoxCollider*>(c)) box->SetSize(Vec3(Random::Range(0.3f, 2.0f)));
                 else if (auto* ball = dynamic_cast<SphereCollider*>(c)) ball->radius = Random::Range(0.2f, 1.2f);  // seen after the step
                 else static_cast<CapsuleCollider*>(c)->SetRadius(Random::Range(0.2f, 0.8f));
             }
         }},
        {"set off from the centre", [&](int frame) {
             for (size_t i = static_cast<size_t>(frame % 3); i < bodies.size(); i += 3)
                 shapeOf(bodies[i])->SetCenter(Random::InsideUnitSphere());
         }},
        {"children moved in their bodies, turned on one frame", [&](int frame) {
             for (Entity* e : bodies) {
                 if (e->children().empty()) continue;
                 Transform& part = e->children().front()->transform();
                 if (frame == 2) part.Rotate(Vec3(0, 15, 5));
                 else part.SetLocalPosition(part.localPosition() + Random::InsideUnitSphere() * 0.4f);
             }
             for (Entity* e : bodies) e->transform().SetPosition(e->transform().position() + Random::InsideUnitSphere() * 0.2f);
         }},
        {"a second shape joins, then leaves", [&](int frame) {
             if (frame % 2 == 0) {
                 for (size_t i = static_cast<size_t>(frame % 4); i < bodies.size(); i += 4) {
                     Entity* arm = Place("Arm" + std::to_string(extras.size()), bodies[i]->transform().position() + Vec3(0, 1, 0), bodies[i]);
                     Sphere(arm, 0.3f);
                     extras.push_back(arm);
                 }
             } else {
                 for (Entity* arm : extras) world->DestroyImmediate(arm);
                 extras.clear();
             }
         }},
        {"switched off and on, layers told", [&](int frame) {
             for (size_t i = static_cast<size_t>(frame % 3); i < bodies.size(); i += 3) {
                 Entity* holder = bodies[i]->children().empty() ? bodies[i] : bodies[i]->children().front().get();
                 holder->SetActive(!holder->IsActiveSelf());
                 bodies[i]->layer = bodies[i]->layer == 2 ? 0 : 2;
                 shapeOf(bodies[i])->MarkChanged();
             }
         }},
    };
    for (const auto& phase : phases) {
        SCOPED_TRACE(phase.what);
        for (int frame = 0; frame < 4; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            phase.change(frame);
            for (int half = 0; half < 2; ++half) {
                for (Entity* e : bodies) {
                    SCOPED_TRACE("aimed at " + e->name);
                    const Vec3 at = e->transform().position();
                    for (const Vec3& from : {Vec3(15, 3, -4), Vec3(-6, -9, 12)})
                        ExpectExactlyTheHitsOfTestingEveryCollider(physics(), at + from, -from + Random::InsideUnitSphere() * 0.3f,
                                                                   frame % 2 ? Layers::kAll : Layers::kDefaultRaycast);
                }
                Steps(1);
            }
        }
    }
}

}  // namespace
}  // namespace vx::test
using vx::test::QueryMover;
VX_DESCRIBE(QueryMover) {}
