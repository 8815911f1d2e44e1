// Round shadows: the disc lies on the nearest ground below its figure (not on the figure's own
// colliders, not in a trigger), fades as the figure rises and hides with no ground in reach;
// every soldier and vehicle template carries one that lands on the ground under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>

#include "engine/ByTypeName.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneFiles.h"
#include "game/enemies/BlobShadow.h"
#include "game/level/GameManager.h"
#include "support/ExpectNear.h"
#include "support/TestWorld.h"

namespace vx::game::test {
namespace {

class BlobShadowTest : public vx::test::WorldTest {
protected:
    // A 200 × 200 slab whose top is at `top`.
    Entity* Ground(float top) {
        Entity* ground = world->CreateEntity("Ground");
        ground->transform().SetPosition({0, top - 0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = Vec3(200, 1, 200);
        return ground;
    }
    // A figure with a collider around its origin, like a vehicle's hull, and its shadow child.
    BlobShadow* Figure(const Vec3& at, float yaw = 0) {
        Entity* figure = world->CreateEntity("Figure");
        figure->transform().SetPosition(at);
        figure->transform().SetEulerAngles({0, yaw, 0});
        figure->AddComponent<BoxCollider>()->size = Vec3(2, 3, 2);
        Entity* disc = world->CreateEntity("Shadow", figure);
        disc->AddComponent<MeshRenderer>()->mesh = "quad";
        auto* shadow = disc->AddComponent<BlobShadow>();
        shadow->radius = 0.5f;
        shadow->length = 3;
        shadow->opacity = 0.6f;
        shadow->reach = 20;
        return shadow;
    }
    static const MeshRenderer& Disc(const BlobShadow& s) { return *s.entity()->GetComponent<MeshRenderer>(); }
};

TEST_F(BlobShadowTest, LiesOnTheGroundBelowFadingWithHeight) {
    struct Case {
        const char* what;
        float height;  // of the figure's origin above the ground
        bool shown;
        float alpha;
    };
    const Case cases[] = {
        {"standing on the ground", 0, true, 0.6f},
        {"feet sunk a little into it", -0.3f, true, 0.6f},
        {"half its reach up", 10, true, 0.3f},
        {"beyond its reach", 25, false, 0},
    };
    Ground(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BlobShadow* shadow = Figure({3, 2 + c.height, -4}, 90);
        Frames(1);
        EXPECT_EQ(Disc(*shadow).enabled, c.shown);
        if (c.shown) {
            const Transform& t = shadow->transform();
            vx::test::ExpectNear(t.position(), Vec3(3, 2 + BlobShadow::kLift, -4), 1e-4f);
            EXPECT_NEAR(Disc(*shadow).materials.front().color.a, c.alpha, 1e-4f);
            // Facing up, its width across the figure and its length along the heading (+x at yaw 90).
            vx::test::ExpectNear(t.TransformDirection({0, 0, -1}), Vec3(0, 1, 0), 1e-4f);
            vx::test::ExpectNear(t.TransformDirection({0, 1, 0}), Vec3(1, 0, 0), 1e-4f);
            vx::test::ExpectNear(t.lossyScale(), Vec3(1, 3, 1), 1e-4f);
        }
        world->DestroyImmediate(shadow->entity()->parent());
    }
}

TEST_F(BlobShadowTest, PassesThroughTriggersAndOtherPartsOfItsFigureToTheGround) {
    Entity* ground = Ground(0);
    BlobShadow* shadow = Figure({0, 3, 0});
    // A skid below the figure's origin: its own, so no ground.
    Entity* skid = world->CreateEntity("Skid", shadow->entity()->parent());
    skid->transform().SetLocalPosition({0, -2, 0});
    skid->AddComponent<BoxCollider>()->size = Vec3(2, 0.2f, 2);
    Entity* zone = world->CreateEntity("Zone");
    zone->transform().SetPosition({0, 1, 0});
    auto* trigger = zone->AddComponent<BoxCollider>();
    trigger->size = Vec3(4, 1, 4);
    trigger->isTrigger = true;
    Entity* crate = world->CreateEntity("Crate");
    crate->transform().SetPosition({0.8f, 0.25f, 0});
    crate->AddComponent<BoxCollider>()->size = Vec3(0.5f, 0.5f, 0.5f);
    Frames(1);
    EXPECT_NEAR(shadow->transform().position().y, BlobShadow::kLift, 1e-4f) << "on the ground";

    // Over another object, it lies on that object's top: a figure standing still looks for its
    // ground a few times a second.
    crate->transform().SetPosition({0, 0.25f, 0});
    Frames(static_cast<int>(BlobShadow::kRecastSeconds * 60) + 1);
    EXPECT_NEAR(shadow->transform().position().y, 0.5f + BlobShadow::kLift, 1e-4f) << "on the crate";

    // The crate it lies on sinks: seen at once.
    crate->transform().SetPosition({0, 0.15f, 0});
    Frames(1);
    EXPECT_NEAR(shadow->transform().position().y, 0.4f + BlobShadow::kLift, 1e-4f) << "on the sunk crate";

    // No ground at all: hidden at once, whatever the figure carries.
    world->DestroyImmediate(crate);
    world->DestroyImmediate(ground);
    Frames(1);
    EXPECT_FALSE(Disc(*shadow).enabled);
}

// A figure walking up a slope, off its end, onto a roof and off its edge: the disc stays on what is
// below it, overhanging an edge by no more than the share of its radius it goes between rays.
TEST_F(BlobShadowTest, FollowsAWalkingFigureOverSlopesRoofsAndEdges) {
    Ground(0);
    const float tilt = 20 * Math::kDeg2Rad;
    Entity* ramp = world->CreateEntity("Ramp");
    ramp->transform().SetPosition({-20, 1, 0});
    ramp->transform().SetEulerAngles({0, 0, 20});  // rising toward +x
    ramp->AddComponent<BoxCollider>()->size = Vec3(10, 0.2f, 10);
    const float rampEnd = -20 + 5 * std::cos(tilt) - 0.1f * std::sin(tilt);
    Entity* roof = world->CreateEntity("Roof");
    roof->transform().SetPosition({10, 2.5f, 0});
    roof->AddComponent<BoxCollider>()->size = Vec3(10, 5, 10);  // top at 5, from x 5 to 15

    BlobShadow* shadow = Figure({-22, 3, 0});
    Transform& figure = shadow->entity()->parent()->transform();
    const float slack = BlobShadow::kRecastShare * shadow->radius + 0.1f;  // plus a step or two
    int checked = 0;
    for (int step = 0; step <= 880; ++step) {
        const float x = -22 + 0.05f * static_cast<float>(step);
        // Three metres above the ramp, the roof or the ground, whichever is under it.
        const bool onRamp = x < rampEnd;
        const bool onRoof = x >= 5 && x <= 15;
        const float under = onRoof ? 5.0f : onRamp ? 1 + 0.1f / std::cos(tilt) + std::tan(tilt) * (x + 20) : 0.0f;
        figure.SetPosition({x, under + 3, 0});
        Frames(1);
        ASSERT_TRUE(Disc(*shadow).enabled) << x;
        const float nearEdge = std::min({std::fabs(x - 5), std::fabs(x - 15), std::fabs(x - rampEnd)});
        if (nearEdge <= slack) continue;
        ++checked;
        const float lift = BlobShadow::kLift * (onRamp ? std::cos(tilt) : 1.0f);
        EXPECT_NEAR(shadow->transform().position().y, under + lift, 1e-3f) << x;
        EXPECT_NEAR(Disc(*shadow).materials.front().color.a, shadow->OpacityAt(3), 1e-3f) << x;
    }
    EXPECT_GT(checked, 700);
}

// A disc kept from frame to frame lies, turns and stretches exactly as one laid afresh under the
// same figure, whatever changed: its place, its heading, its scale or the disc's own size.
TEST_F(BlobShadowTest, AKeptDiscLiesAsAFreshOneAfterEachChange) {
    struct Step {
        const char* what;
        std::function<void(Transform& figure, BlobShadow& shadow)> change;
    };
    const Step steps[] = {
        {"stands", [](Transform&, BlobShadow&) {}},
        {"walks on", [](Transform& f, BlobShadow&) { f.Translate({0.05f, 0, 0.02f}, true); }},
        {"turns", [](Transform& f, BlobShadow&) { f.Rotate({0, 25, 0}, true); }},
        {"turns and walks", [](Transform& f, BlobShadow&) {
             f.Rotate({0, -3, 0}, true);
             f.Translate({0.05f, 0, 0}, true);
         }},
        {"grows", [](Transform& f, BlobShadow&) { f.SetLocalScale({1.5f, 1.5f, 2}); }},
        // A figure standing still keeps its disc until the next look at the ground: these move on.
        {"gets a rounder disc", [](Transform& f, BlobShadow& s) {
             s.length = 0;
             f.Translate({0.01f, 0, 0}, true);
         }},
        {"gets a wider disc", [](Transform& f, BlobShadow& s) {
             s.radius = 0.9f;
             f.Translate({0.01f, 0, 0}, true);
         }},
        {"leans", [](Transform& f, BlobShadow&) { f.Rotate({10, 0, 0}, false); }},
    };
    Ground(0);
    BlobShadow* kept = Figure({0, 0.1f, 0});
    Transform& figure = kept->entity()->parent()->transform();
    Frames(2);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(figure, *kept);
        Frames(1);
        BlobShadow* fresh = Figure(figure.position() + Vec3(0, 0, 40));
        Transform& twin = fresh->entity()->parent()->transform();
        twin.SetRotation(figure.rotation());
        twin.SetLocalScale(figure.localScale());
        fresh->radius = kept->radius;
        fresh->length = kept->length;
        Frames(1);
        ASSERT_TRUE(Disc(*kept).enabled);
        ASSERT_TRUE(Disc(*fresh).enabled);
        for (const Vec3& axis : {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)})
            vx::test::ExpectNear(kept->transform().TransformDirection(axis),
                                 fresh->transform().TransformDirection(axis), 1e-5f);
        vx::test::ExpectNear(kept->transform().lossyScale(), fresh->transform().lossyScale(), 1e-5f);
        vx::test::ExpectNear(kept->transform().position() + Vec3(0, 0, 40), fresh->transform().position(), 1e-4f);
        world->DestroyImmediate(fresh->entity()->parent());
    }
}

// The disc and the figure are found again only when the scene's shape changes: a shadow handed to
// another figure lies under that one from the next frame, and a disc taken away and replaced by
// another is the one laid.
TEST_F(BlobShadowTest, AShadowHandedToAnotherFigureOrGivenANewDiscLiesUnderItsFigure) {
    Ground(0);
    BlobShadow* shadow = Figure({0, 0, 0});
    Frames(2);
    ASSERT_TRUE(Disc(*shadow).enabled);
    vx::test::ExpectNear(shadow->transform().position(), {0, BlobShadow::kLift, 0}, 1e-4f);

    Entity* other = world->CreateEntity("Other");
    other->transform().SetPosition({10, 2, 5});
    shadow->entity()->SetParent(other, false);
    Frames(1);
    vx::test::ExpectNear(shadow->transform().position(), {10, BlobShadow::kLift, 5}, 1e-4f);
    EXPECT_NEAR(shadow->entity()->GetComponent<MeshRenderer>()->material().color.a, shadow->OpacityAt(2), 1e-4f);

    world->Destroy(shadow->entity()->GetComponent<MeshRenderer>());
    Frames(2);  // gone with the frame's end; the shadow has nothing to lay meanwhile
    ASSERT_EQ(shadow->entity()->GetComponent<MeshRenderer>(), nullptr);
    other->transform().SetPosition({-10, 1, -5});
    auto* fresh = shadow->entity()->AddComponent<MeshRenderer>();
    fresh->mesh = "quad";
    fresh->enabled = false;
    Frames(1);
    EXPECT_TRUE(fresh->enabled);
    EXPECT_NEAR(fresh->material().color.a, shadow->OpacityAt(1), 1e-4f);
    vx::test::ExpectNear(shadow->transform().position(), {-10, BlobShadow::kLift, -5}, 1e-4f);
}

TEST_F(BlobShadowTest, FallenFigureStillGetsAFlatDisc) {
    Ground(0);
    BlobShadow* shadow = Figure({0, 0.2f, 0});
    shadow->entity()->parent()->transform().SetEulerAngles({-90, 0, 0});  // heading straight up
    Frames(1);
    ASSERT_TRUE(Disc(*shadow).enabled);
    vx::test::ExpectNear(shadow->transform().TransformDirection({0, 0, -1}), Vec3(0, 1, 0), 1e-4f);
    EXPECT_NEAR(glm::length(shadow->transform().TransformDirection({0, 1, 0})), 1.0f, 1e-4f);
}

// Templates of the figures that stand or move on the ground: soldiers and vehicles.
bool IsFigure(const Entity& e) {
    for (const char* kind : {"DamageManager", "EnemyTank", "HelicopterAi", "ShipTank", "JeepMovement", "SpeedBoats",
                             "TrainMovement"})
        if (byname::ComponentOn(const_cast<Entity*>(&e), kind)) return true;
    return false;
}

void CollectShadows(Entity& e, std::vector<BlobShadow*>& out) {
    if (auto* s = e.GetComponent<BlobShadow>()) out.push_back(s);
    for (const auto& child : e.children()) CollectShadows(*child, out);
}

TEST_F(BlobShadowTest, EverySoldierAndVehicleTemplateCastsAShadowOnTheGround) {
    GameManager::isLevelComplete = true;  // no fight: only the placement matters here
    Ground(0);
    std::set<std::string> figures;
    for (const auto& file : std::filesystem::directory_iterator(
             std::filesystem::path(SceneFiles::TemplatePath("Any")).parent_path())) {
        const std::string name = file.path().stem().string();
        Entity* copy = world->Instantiate(Prefab{name}, Vec3(0, 0.6f, 0), Math::kIdentity);
        ASSERT_NE(copy, nullptr) << name;
        if (!IsFigure(*copy)) {
            world->DestroyImmediate(copy);
            continue;
        }
        SCOPED_TRACE(name);
        figures.insert(name);
        std::vector<BlobShadow*> shadows;
        CollectShadows(*copy, shadows);
        ASSERT_FALSE(shadows.empty()) << "no shadow";
        Frames(1);
        for (BlobShadow* s : shadows) {
            const MeshRenderer* disc = s->entity()->GetComponent<MeshRenderer>();
            ASSERT_NE(disc, nullptr) << s->entity()->Path();
            EXPECT_EQ(disc->mesh, "quad");
            EXPECT_EQ(disc->materials.front().texture, "shadow");
            EXPECT_TRUE(disc->enabled) << s->entity()->Path();
            EXPECT_NEAR(s->transform().position().y, BlobShadow::kLift, 1e-3f) << s->entity()->Path();
        }
        world->DestroyImmediate(copy);
    }
    // The kinds that must be found among the templates, so that a renamed behaviour cannot empty the check.
    for (const char* name : {"SoldierRifleman", "SoldierMachineGunner", "SoldierPatroller", "SoldierHider",
                             "SoldierHideShooter", "SoldierShotgunner", "SoldierSniper", "EnemyTank", "EnemyHelicopter",
                             "GunShip", "Jeep", "SpeedBoat", "WeaponsTrain"})
        EXPECT_TRUE(figures.count(name)) << name << " is not recognised as a soldier or vehicle";
}

}  // namespace
}  // namespace vx::game::test
