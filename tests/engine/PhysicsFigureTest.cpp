// Colliders on a figure's bones, moved every frame by the pose: each must be found exactly where
// its bone is, however the records behind them come and go, whichever bone they hang from.
#include <algorithm>
#include <functional>

#include "PhysicsFixture.h"
#include "engine/Random.h"

namespace vx::test {
namespace {

using PhysicsFigureTest = PhysicsTest;

struct Figure {
    Entity* root = nullptr;
    std::vector<Entity*> bones;  // hips, spine, chest, head, hand
};

class PhysicsFigureSceneTest : public PhysicsFigureTest {
protected:
    std::vector<Entity*> fillers;
    std::vector<Figure> figures;
    std::vector<SphereCollider*> spheres;

    SphereCollider* SphereOn(Entity* bone, float radius, const Vec3& centre) {
        SphereCollider* s = Sphere(bone, radius);
        s->center = centre;
        spheres.push_back(s);
        return s;
    }

    void Build() {
        // Registered first, so that removing them moves the figures' records into their places.
        for (int i = 0; i < 12; ++i) {
            Entity* e = Place("Filler" + std::to_string(i), Vec3(200 + 4 * i, 0, 0));
            Sphere(e, 0.5f);
            fillers.push_back(e);
        }
        for (int i = 0; i < 6; ++i) {
            Figure f;
            f.root = Place("Figure" + std::to_string(i), Vec3(8.0f * static_cast<float>(i), 0, 0));
            Entity* parent = f.root;
            const char* names[] = {"hips", "spine", "chest", "head"};
            const float up[] = {1.0f, 0.5f, 0.5f, 0.6f};
            for (int b = 0; b < 4; ++b) {
                Entity* bone = world->CreateEntity(names[b], parent);
                bone->transform().SetLocalPosition(Vec3(0, up[b], 0));
                f.bones.push_back(bone);
                parent = bone;
            }
            Entity* hand = world->CreateEntity("hand", f.bones[2]);
            hand->transform().SetLocalPosition(Vec3(0.6f, 0, 0.2f));
            f.bones.push_back(hand);
            SphereOn(f.bones[2], 0.3f, Vec3(0.1f, 0, 0.2f));
            SphereOn(f.bones[3], 0.2f, Vec3(0));
            // More colliders on one bone than its watch keeps at hand.
            for (int k = 0; k < 6; ++k) SphereOn(hand, 0.05f + 0.01f * static_cast<float>(k), Vec3(0.15f * static_cast<float>(k), 0.1f, 0));
            figures.push_back(f);
        }
    }

    void Pose() {
        for (Figure& f : figures) {
            f.root->transform().SetPosition(f.root->transform().position() + Random::InsideUnitSphere() * 0.2f);
            for (Entity* bone : f.bones) bone->transform().SetLocalRotation(Random::Rotation());
        }
    }

    // The nearest body above the sphere's entity, as its hit reports it.
    static RigidBody* OwnerOf(const Entity* e) {
        for (; e; e = e->parent())
            if (RigidBody* b = const_cast<Entity*>(e)->GetComponent<RigidBody>()) return b;
        return nullptr;
    }

    // A ray from straight above each sphere's centre meets its top: 10 - radius away.
    void ExpectEverySphereWhereItsBoneIs() {
        std::vector<RaycastHit> hits;
        for (SphereCollider* s : spheres) {
            const Transform& t = s->transform();
            const Vec3 scale = t.lossyScale();
            const Vec3 centre = t.position() + t.rotation() * (s->center * scale);
            const float radius = s->radius * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
            physics().RaycastAll(centre + Vec3(0, 10, 0), Vec3(0, -1, 0), 20, Layers::kAll, hits);
            auto hit = std::find_if(hits.begin(), hits.end(), [&](const RaycastHit& h) { return h.collider == s; });
            SCOPED_TRACE(s->entity()->name);
            ASSERT_NE(hit, hits.end());
            EXPECT_NEAR(hit->distance, 10 - radius, 1e-3f);
            EXPECT_EQ(hit->rigidbody, OwnerOf(s->entity()));
        }
    }
};

TEST_F(PhysicsFigureSceneTest, BoneCollidersAreHitWhereTheirBonesAreEveryFrame) {
    Random::Seed(7);
    Build();
    Steps(2);
    ExpectEverySphereWhereItsBoneIs();
    Entity* carrier = Place("Carrier", Vec3(20, 5, 10));
    Body(carrier, 1, false)->isKinematic = true;
    const struct {
        const char* what;
        std::function<void(int frame)> change;
    } phases[] = {
        {"the pose turns every bone and moves the figures", [&](int) { Pose(); }},
        {"the colliders registered first go, so the figures' records take their places",
         [&](int) {
             for (int i = 0; i < 2 && !fillers.empty(); ++i) {
                 world->DestroyImmediate(fillers.back());
                 fillers.pop_back();
             }
             Pose();
         }},
        {"hands move over to another figure's chest",
         [&](int frame) {
             for (size_t i = 0; i < figures.size(); ++i) {
                 Entity* hand = figures[i].bones[4];
                 hand->SetParent(figures[(i + 1 + static_cast<size_t>(frame)) % figures.size()].bones[2]);
             }
             Pose();
         }},
        {"a figure's head and hand go under a kinematic body and come back",
         [&](int frame) {
             Figure& f = figures[1];
             f.bones[3]->SetParent(frame % 2 == 0 ? carrier : f.bones[2]);
             f.bones[4]->SetParent(frame % 2 == 0 ? carrier : f.bones[2]);
             carrier->transform().SetPosition(carrier->transform().position() + Vec3(0.1f, 0, 0));
             Pose();
         }},
        {"colliders come and go on the moving bones",
         [&](int frame) {
             Figure& f = figures[static_cast<size_t>(frame) % figures.size()];
             SphereOn(f.bones[3], 0.12f, Vec3(0, 0.2f, 0));
             auto gone = std::find_if(spheres.begin(), spheres.end(), [&](SphereCollider* s) { return s->entity() == f.bones[4]; });
             if (gone != spheres.end()) {
                 world->Destroy(*gone);  // goes at the end of the frame
                 spheres.erase(gone);
             }
             Pose();
         }},
        {"the figures grow and shrink",
         [&](int frame) {
             for (size_t i = 0; i < figures.size(); ++i)
                 figures[i].root->transform().SetLocalScale(Vec3(frame % 2 == 0 ? 1.5f : 0.75f));
             Pose();
         }},
    };
    for (const auto& phase : phases) {
        SCOPED_TRACE(phase.what);
        for (int frame = 0; frame < 6; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            phase.change(frame);
            ExpectEverySphereWhereItsBoneIs();  // before the step: the query brings the moves in
            Steps(1);
            ExpectEverySphereWhereItsBoneIs();
        }
    }
}

// A collider belongs to the nearest body above it, however far above it the change of parent
// that put a body there (or took it away) was made, and whatever else comes and goes that frame:
// until then it would not move with the body, and rays would report the wrong body for it.
TEST_F(PhysicsFigureTest, CollidersBelowARehungBoneBelongToTheBodyAboveThem) {
    struct Part {
        Collider* collider;
        float top;  // its top, above its entity's position
    };
    // Hit from straight above, where its entity is now, and reported with `body`.
    auto expectParts = [&](const std::vector<Part>& parts, const RigidBody* body) {
        std::vector<RaycastHit> hits;
        for (const Part& p : parts) {
            SCOPED_TRACE(p.collider->entity()->name);
            const Vec3 at = p.collider->transform().position();
            physics().RaycastAll(at + Vec3(0, 10, 0), Vec3(0, -1, 0), 20, Layers::kAll, hits);
            auto hit = std::find_if(hits.begin(), hits.end(), [&](const RaycastHit& h) { return h.collider == p.collider; });
            ASSERT_NE(hit, hits.end());
            EXPECT_NEAR(hit->distance, 10 - p.top, 1e-3f);
            EXPECT_EQ(hit->rigidbody, body);
        }
    };
    std::vector<Entity*> sparks;  // colliders that come and go beside the figures
    auto churn = [&](int frame) {
        for (int i = 0; i < 2; ++i) {
            Entity* e = Place("Spark", Vec3(-40.0f - static_cast<float>(frame), 0, 3.0f * static_cast<float>(i)));
            Sphere(e, 0.2f);
            sparks.push_back(e);
        }
        world->DestroyImmediate(sparks.front());  // the records behind it change places now
        world->Destroy(sparks[1]);                // at the end of the frame
        sparks.erase(sparks.begin(), sparks.begin() + 2);
    };
    for (int i = 0; i < 4; ++i) sparks.push_back(BoxAt("Spark", Vec3(-30.0f - 3.0f * static_cast<float>(i), 0, 0)));

    const struct {
        const char* what;
        bool throughChild;  // the spine goes under a child of the body's entity, not under the entity itself
        bool churning;      // colliders spawned and destroyed on the frames the spine changes parent
    } cases[] = {
        {"the body's own entity takes the spine", false, false},
        {"a child of the body's entity takes the spine", true, false},
        {"the body's own entity takes the spine while colliders come and go", false, true},
        {"a child of the body's entity takes the spine while colliders come and go", true, true},
    };
    int frame = 0;
    for (size_t k = 0; k < std::size(cases); ++k) {
        const auto& row = cases[k];
        SCOPED_TRACE(row.what);
        const Vec3 origin(12.0f * static_cast<float>(k), 0, 0);
        Entity* carrier = Place("Carrier", origin + Vec3(0, 0, 6));
        RigidBody* body = Body(carrier, 1, false);
        body->isKinematic = true;
        Entity* mount = world->CreateEntity("mount", carrier);
        mount->transform().SetLocalPosition(Vec3(0, 1, 0));
        Entity* hips = Place("hips", origin + Vec3(0, 1, 0), Place("Figure", origin));
        Entity* spine = world->CreateEntity("spine", hips);
        spine->transform().SetLocalPosition(Vec3(0, 0.5f, 0));
        Entity* chest = world->CreateEntity("chest", spine);
        chest->transform().SetLocalPosition(Vec3(0, 0.5f, 0));
        Entity* head = world->CreateEntity("head", chest);
        head->transform().SetLocalPosition(Vec3(0, 0.8f, 0));
        Entity* hand = world->CreateEntity("hand", chest);
        hand->transform().SetLocalPosition(Vec3(1.0f, 0, 0));
        hand->transform().SetLocalScale(Vec3(0.4f));
        auto* cube = hand->AddComponent<MeshCollider>();  // not convex: it stays a collider of its own
        cube->mesh = "cube";
        const std::vector<Part> parts = {{Sphere(chest, 0.3f), 0.3f}, {Sphere(head, 0.2f), 0.2f}, {cube, 0.2f}};
        Steps(1);
        expectParts(parts, nullptr);

        for (const bool under : {true, false}) {
            SCOPED_TRACE(under ? "put under the body" : "taken out again");
            if (row.churning) churn(frame++);
            spine->SetParent(under ? (row.throughChild ? mount : carrier) : hips);
            const RigidBody* owner = under ? body : nullptr;
            expectParts(parts, owner);  // a query before the step looks again
            Steps(1);
            expectParts(parts, owner);
            for (int move = 0; move < 3; ++move) {
                const Vec3 headWas = head->transform().position();
                carrier->transform().SetPosition(carrier->transform().position() + Vec3(0.5f, 0, 0));
                Steps(1);
                EXPECT_NEAR(glm::length(head->transform().position() - headWas), under ? 0.5f : 0.0f, 1e-4f);
                expectParts(parts, owner);
            }
        }
    }
}

// Bullet holds a moved collider only while a dynamic body is near it: a bone that rises under a
// ball resting on it must carry the ball up, however long it has been held.
TEST_F(PhysicsFigureTest, ABoneRisingUnderABallCarriesItUp) {
    Entity* figure = Place("Figure", Vec3(0));
    Entity* bone = world->CreateEntity("chest", figure);
    bone->transform().SetLocalPosition(Vec3(0, 0, 0));
    Box(bone, Vec3(2, 1, 2));
    Entity* ball = Place("Ball", Vec3(0.2f, 2, 0));
    Sphere(ball, 0.5f);
    Body(ball, 1);
    Steps(150);  // lands on the box and falls asleep
    ASSERT_NEAR(ball->transform().position().y, 1.0f, 0.05f);
    for (int frame = 1; frame <= 200; ++frame) {
        bone->transform().SetLocalPosition(Vec3(0, 0.01f * static_cast<float>(frame), 0));
        Steps(1);
    }
    EXPECT_NEAR(ball->transform().position().y, 3.0f, 0.05f);
    Steps(100);
    EXPECT_NEAR(ball->transform().position().y, 3.0f, 0.05f);
}

}  // namespace
}  // namespace vx::test
