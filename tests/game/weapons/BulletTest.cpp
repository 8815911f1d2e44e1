/*
 * Exercises the bullet by placing boxes along +z and checking what its rays find, whom they notify
 * and when the flight ends. Most cases use a disabled bullet and call its ray or frame methods
 * directly, so that one cast can be judged alone; others leave it enabled and let the world run
 * its start and frames. Further cases cover the action camera, whose presets give the bullet its
 * ray lengths and which scales the physics step. The last ones cover trigger contacts, which reach
 * receivers through operations looked up by type and name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/weapons/AS_ActionCamera.h"
#include "game/weapons/AS_ActionPreset.h"
#include "game/weapons/AS_Bullet.h"
#include "game/weapons/AS_BulletHiter.h"
#include "support/TestWorld.h"

namespace vx::game {
namespace {

// A receiver that remembers each hit it was handed.
class CountingHiter : public AS_BulletHiter {
    VX_COMPONENT(CountingHiter, AS_BulletHiter)
public:
    int hits = 0;
    Vec3 lastPoint{0};
    void OnHit(const RaycastHit& hit, AS_Bullet&) override {
        ++hits;
        lastPoint = hit.point;
    }
};
VX_DESCRIBE(CountingHiter) { t.VX_FIELD(hits); }

class BulletTest : public test::WorldTest {
protected:
    // The result is dropped: the call is there so that the physics system is in place before a
    // test adds colliders.
    BulletTest() { world->GetSystem<PhysicsWorld>(); }

    // A box standing across the flight line (+z) at distance z.
    Entity* Box(const std::string& name, float z, const std::string& tag = "Untagged", bool body = false) {
        Entity* e = world->CreateEntity(name);
        e->tag = tag;
        e->transform().SetPosition(Vec3(0, 0, z));
        // Half a unit deep, so the face the bullet meets lies 0.25 before z: a box at 10 is hit at
        // 9.75. The offsets of -0.25 expected in the tests come from this.
        e->AddComponent<BoxCollider>()->size = Vec3(4, 4, 0.5f);
        // With gravity off, the bullet's push is the only thing that moves the body.
        if (body) e->AddComponent<RigidBody>()->useGravity = false;
        return e;
    }
    CountingHiter* Receiver(Entity* e) { return e->AddComponent<CountingHiter>(); }
    // A bullet at the origin flying along +z, its steps off so each test drives its rays.
    AS_Bullet* Bullet() {
        Entity* e = world->CreateEntity("Bullet");
        e->tag = "Bullet";  // a bullet never hits what carries its own tag
        AS_Bullet* b = e->AddComponent<AS_Bullet>();
        // Stays disabled so that a world frame adds no rays of its own to the ones a test casts.
        b->SetEnabled(false);
        return b;
    }
};

TEST_F(BulletTest, OneRayHandlesAWallAndTheReceiverBehindIt) {
    Entity* wall = Box("Wall", 5);
    CountingHiter* soldier = Receiver(Box("Soldier", 10));
    AS_Bullet* bullet = Bullet();
    EXPECT_TRUE(bullet->RayShoot(false));
    EXPECT_EQ(soldier->hits, 1);
    ASSERT_EQ(bullet->objectHittedList.size(), 2u);
    EXPECT_TRUE(bullet->destroyed);
    EXPECT_TRUE(bullet->hited);
    // The order of hits within one ray is not promised, so the wall may be in either place.
    EXPECT_TRUE(bullet->objectHittedList[0].get() == wall || bullet->objectHittedList[1].get() == wall);
    // The offset of the aim point on the receiver's object.
    EXPECT_NEAR(soldier->PositionFocusOffset.z, -0.25f, 1e-4f);
}

TEST_F(BulletTest, ObjectAlreadyHandledIsNeitherPushedNorCalledAgain) {
    Entity* crate = Box("Crate", 5, "Untagged", true);
    CountingHiter* receiver = Receiver(crate);
    AS_Bullet* bullet = Bullet();
    // The bullet has to outlive its first hit, or the second ray would say nothing about the list
    // of handled objects.
    bullet->DestroyWhenHit = false;
    EXPECT_TRUE(bullet->RayShoot(false));
    // A hit moves the bullet to the point of impact, so it goes back to the origin to give the
    // second ray the same line.
    bullet->transform().SetPosition(Vec3(0, 0, 0));
    EXPECT_FALSE(bullet->RayShoot(false));
    EXPECT_EQ(receiver->hits, 1);
    EXPECT_EQ(bullet->objectHittedList.size(), 1u);
    Frames(2);  // the one push acts in the next physics step
    const float pushed = crate->GetComponent<RigidBody>()->velocity().z;
    // A force of 3000 acting for one step on a mass of 1 gives 3000 times the step: 60 at a step
    // of 0.02 s. A second push would double that, far outside the tolerance.
    EXPECT_NEAR(pushed, 3000.0f * world->time().fixedDeltaTime, 1.0f);
}

TEST_F(BulletTest, RayLengthFollowsTheTimeScaleButNeverFallsBelowHalfAUnit) {
    // The length is 20 times the time scale, with a floor of 0.5. Scale 1 reaches 19 but not 21,
    // and scale 2 gives 40 and reaches 39. Scale 0.01 would give 0.2, but the floor lets it reach
    // 0.45. Scale 0 still reaches 0.45 and not 0.8.
    const struct {
        float timeScale, targetZ;
        bool reached;
    } rows[] = {{1, 19, true}, {1, 21, false}, {2, 39, true}, {0.01f, 0.45f, true}, {0, 0.45f, true}, {0, 0.8f, false}};
    for (const auto& r : rows) {
        // Folds both values into one number for the failure message: scale 2 with target 39 reads
        // 2039.
        SCOPED_TRACE(r.timeScale * 1000 + r.targetZ);
        world->time().timeScale = r.timeScale;
        Entity* target = Box("Target", r.targetZ);
        // A thin box puts its face within 0.025 of targetZ. At the usual depth the box at 0.45
        // would begin at 0.2, where a ray without the floor might already touch it.
        target->GetComponent<BoxCollider>()->SetSize(Vec3(4, 4, 0.05f));
        AS_Bullet* bullet = Bullet();
        EXPECT_EQ(bullet->RayShoot(false), r.reached);
        // Both go at once, since a leftover box would stand in the next row's line.
        world->DestroyImmediate(target);
        world->DestroyImmediate(bullet->entity());
    }
}

TEST_F(BulletTest, WhatEndsTheFlight) {
    // The ray reports a hit in each row; what differs is what follows. DestroyWhenHit ends the
    // flight, and the tag "scene" ends it even with that switched off. Terrain sets hited but
    // leaves the bullet undestroyed, and an ordinary object without DestroyWhenHit sets neither.
    const struct {
        const char* tag;
        bool destroyWhenHit, terrain;
        bool destroyed, hited;
    } rows[] = {{"Untagged", true, false, true, true},
                {"Untagged", false, false, false, false},
                {"scene", false, false, true, true},
                {"Untagged", false, true, false, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.tag) + (r.destroyWhenHit ? " destroy" : "") + (r.terrain ? " terrain" : ""));
        Entity* target = world->CreateEntity("Target");
        target->tag = r.tag;
        target->transform().SetPosition(Vec3(0, 0, 5));
        if (r.terrain) {
            // Tips the plane upright so that it stands across the flight line.
            target->transform().SetEulerAngles(Vec3(-90, 0, 0));
            auto* mesh = target->AddComponent<MeshCollider>();
            mesh->mesh = "plane";
            mesh->isTerrain = true;
        } else {
            target->AddComponent<BoxCollider>();
        }
        AS_Bullet* bullet = Bullet();
        bullet->DestroyWhenHit = r.destroyWhenHit;
        EXPECT_TRUE(bullet->RayShoot(false));
        EXPECT_EQ(bullet->destroyed, r.destroyed);
        EXPECT_EQ(bullet->hited, r.hited);
        world->DestroyImmediate(target);
        world->DestroyImmediate(bullet->entity());
    }
}

TEST_F(BulletTest, PlayerAndOwnTagAreNeverHit) {
    // The pilot and the other bullet get receivers too, so only their tags can explain why they
    // are passed over.
    Receiver(Box("Pilot", 3, "Player"));
    Receiver(Box("OtherBullet", 4, "Bullet"));
    CountingHiter* enemy = Receiver(Box("Enemy", 8));
    AS_Bullet* bullet = Bullet();
    bullet->DestroyWhenHit = false;
    EXPECT_TRUE(bullet->RayShoot(false));
    ASSERT_EQ(bullet->objectHittedList.size(), 1u);
    EXPECT_EQ(bullet->objectHittedList[0].get(), enemy->entity());
}

TEST_F(BulletTest, LaunchDetectionKeepsTheLastReceiverOfTheLongLine) {
    Entity* near = Box("Near", 100);
    Entity* far = Box("Far", 1500);
    Receiver(near);
    Receiver(far);
    // This box has no receiver, so the count of 2 does not depend on whether the line reaches as
    // far as 2100.
    Box("Beyond", 2100);
    AS_Bullet* bullet = Bullet();
    bullet->FirstDetectTarget();
    EXPECT_EQ(bullet->targetcount, 2);
    // The last one in query order wins; both lie on the line.
    ASSERT_TRUE(bullet->targetLookat);
    EXPECT_TRUE(bullet->targetLookat.get() == near || bullet->targetLookat.get() == far);
    // Holds for either winner, as both boxes have the same depth: 99.75 - 100 and 1499.75 - 1500
    // are both -0.25.
    EXPECT_NEAR(bullet->targetLookatOffset.z, -0.25f, 1e-4f);
}

TEST_F(BulletTest, ReceiverOnTheRootOfTheHitObjectTakesTheHit) {
    Entity* soldier = world->CreateEntity("Soldier");
    CountingHiter* receiver = Receiver(soldier);
    // The collider is on the child and the receiver on its parent, so the hit has to be passed up
    // to the root.
    Entity* arm = world->CreateEntity("Arm", soldier);
    arm->transform().SetPosition(Vec3(0, 0, 6));
    arm->AddComponent<BoxCollider>();
    AS_Bullet* bullet = Bullet();
    bullet->RayShoot(false);
    EXPECT_EQ(receiver->hits, 1);
    // The arm's box keeps its default size of 1, which puts the near face at 6 - 0.5 = 5.5.
    EXPECT_NEAR(receiver->lastPoint.z, 5.5f, 1e-4f);
}

TEST_F(BulletTest, LookAheadDetectsOnceAndTellsThePreset) {
    Entity* camObj = world->CreateEntity("ActionCamera");
    AS_ActionCamera* cam = camObj->AddComponent<AS_ActionCamera>();
    AS_ActionPreset* preset = world->CreateEntity("Preset", camObj)->AddComponent<AS_ActionPreset>();
    // Long enough for the target's face at 24.75. The bullet must take this length over from the
    // preset before it looks ahead.
    preset->RunningRaylength = 30;
    cam->ActionPresets.emplace_back(preset);
    cam->PresetIndex = 0;
    Entity* target = Box("Target", 25);
    Receiver(target);
    // Built by hand instead of with Bullet(), because this bullet must stay enabled for the world
    // to start it and run its frame.
    Entity* b = world->CreateEntity("Bullet");
    b->tag = "Bullet";
    AS_Bullet* bullet = b->AddComponent<AS_Bullet>();
    bullet->BulletRaylength = 1;  // the hit ray does not reach the target
    Frames(1);
    EXPECT_EQ(bullet->RunningRaylength, 30.0f);  // from the preset
    EXPECT_EQ(bullet->actionPreset.get(), preset);
    EXPECT_TRUE(bullet->cameraLook);
    EXPECT_TRUE(cam->Detected);
    EXPECT_EQ(cam->ObjectTargetRoot.get(), target);
    EXPECT_EQ(bullet->targetLookat.get(), target);
}

// A bullet in flight casts its hit ray (every hit within 20 units) and its look-ahead (the
// nearest object within 40) each frame and each physics step; what they find is the same
// whatever the rays cost.
TEST_F(BulletTest, InFlightTheHitRayAndTheLookAheadFindWhatLiesAhead) {
    struct Object {
        const char* tag;
        float z;
    };
    // The faces decide, not the centres: 20.2 puts the face at 19.95, inside the hit ray, while
    // 20.3 puts it at 20.05, which only the look-ahead reaches. At time scale 3 the hit ray is 60
    // long, so it takes the box at 50 and misses the one at 80. A pilot at 22 is beyond the hit
    // ray but is the nearest thing ahead, and so hides the receiver at 30.
    const struct {
        const char* name;
        std::vector<Object> objects;  // every one a receiver
        float timeScale;
        int hitIndex;              // the receiver handed the hit, -1 none
        std::vector<int> detected;  // the look-ahead's possible targets, none for no target
    } rows[] = {
        {"nothing within reach", {{"Untagged", 45}}, 1, -1, {}},
        {"beyond the hit ray: only seen", {{"Untagged", 25}}, 1, -1, {0}},
        // After a hit the look-ahead starts on the face of what was hit: it sees that object
        // or, if the start counts as inside it, the one behind.
        {"behind the pilot: hit all the same", {{"Player", 3}, {"Untagged", 8}, {"Untagged", 30}}, 1, 1, {1, 2}},
        {"the nearest is the pilot: nothing seen", {{"Player", 22}, {"Untagged", 30}}, 1, -1, {}},
        {"a long hit ray in fast time", {{"Untagged", 50}, {"Untagged", 80}}, 3, 0, {0, 1}},
        {"just inside the hit ray", {{"Untagged", 20.2f}, {"Untagged", 35}}, 1, 0, {0, 1}},
        {"just beyond it", {{"Untagged", 20.3f}}, 1, -1, {0}},
    };
    for (const bool step : {false, true}) {
        for (const auto& r : rows) {
            SCOPED_TRACE(std::string(r.name) + (step ? " (physics step)" : " (frame)"));
            world->time().timeScale = r.timeScale;
            std::vector<CountingHiter*> receivers;
            for (const Object& o : r.objects) {
                Entity* e = Box("Target", o.z, o.tag);
                e->GetComponent<BoxCollider>()->SetSize(Vec3(4, 4, 0.5f));
                receivers.push_back(Receiver(e));
            }
            AS_Bullet* bullet = Bullet();
            bullet->DestroyWhenHit = false;  // the flight goes on after the hit
            // The bullet is disabled, so the handler is called by hand; exactly one frame or one
            // step is judged.
            if (step) bullet->OnPhysicsStep();
            else bullet->OnFrame();
            // Checks the other receivers as well, so a hit handed to the wrong one fails even when
            // the right one got its own.
            for (size_t i = 0; i < receivers.size(); ++i)
                EXPECT_EQ(receivers[i]->hits, static_cast<int>(i) == r.hitIndex ? 1 : 0) << "receiver " << i;
            EXPECT_EQ(bullet->objectHittedList.size(), r.hitIndex >= 0 ? 1u : 0u);
            EXPECT_EQ(bullet->cameraLook, !r.detected.empty());
            const Entity* target = bullet->targetLookat.get();
            if (r.detected.empty()) EXPECT_EQ(target, nullptr);
            else
                EXPECT_TRUE(std::any_of(r.detected.begin(), r.detected.end(),
                                        [&](int i) { return receivers[static_cast<size_t>(i)]->entity() == target; }))
                    << (target ? target->name : "no target");
            for (CountingHiter* h : receivers) world->DestroyImmediate(h->entity());
            world->DestroyImmediate(bullet->entity());
        }
    }
}

// A hit that ends the flight: the frame still looks ahead from the point of impact, the
// physics step does not.
TEST_F(BulletTest, AfterTheLastHitOnlyTheFrameLooksAhead) {
    for (const bool step : {false, true}) {
        SCOPED_TRACE(step ? "physics step" : "frame");
        Entity* crate = Box("Crate", 5);
        CountingHiter* receiver = Receiver(crate);
        Entity* beyond = Box("Beyond", 30);  // something to see even if the start is inside the crate
        Receiver(beyond);
        // DestroyWhenHit keeps its default here, so the crate ends the flight, unlike in the test
        // above.
        AS_Bullet* bullet = Bullet();
        if (step) bullet->OnPhysicsStep();
        else bullet->OnFrame();
        EXPECT_EQ(receiver->hits, 1);
        EXPECT_TRUE(bullet->hited);
        EXPECT_EQ(bullet->cameraLook, !step);
        const Entity* target = bullet->targetLookat.get();
        if (step) EXPECT_EQ(target, nullptr);
        else EXPECT_TRUE(target == crate || target == beyond);
        world->DestroyImmediate(crate);
        world->DestroyImmediate(beyond);
        world->DestroyImmediate(bullet->entity());
    }
}

// A bullet skips the search for an action camera only when none exists anywhere; copies of
// a camera count, and one that is gone no longer does.
TEST_F(BulletTest, BulletsFindTheActionCameraWheneverOneExists) {
    EXPECT_FALSE(AS_ActionCamera::AnyExists());
    Entity* original = world->CreateEntity("ActionCamera");
    original->AddComponent<AS_ActionCamera>();
    EXPECT_TRUE(AS_ActionCamera::AnyExists());
    Entity* copy = world->Instantiate(*original);
    ASSERT_TRUE(copy && copy->GetComponent<AS_ActionCamera>());
    // Removing the original must take away only its own share; if the copy had not been counted,
    // the answer would now be false.
    world->DestroyImmediate(original);
    EXPECT_TRUE(AS_ActionCamera::AnyExists()) << "the copy is still there";

    AS_ActionPreset* preset = world->CreateEntity("Preset", copy)->AddComponent<AS_ActionPreset>();
    // A length given only on the copy's preset: finding 7 on the bullet proves that it reached
    // this camera.
    preset->BulletRaylength = 7;
    AS_ActionCamera* cam = copy->GetComponent<AS_ActionCamera>();
    cam->ActionPresets.emplace_back(preset);
    cam->PresetIndex = 0;
    AS_Bullet* bullet = world->CreateEntity("Bullet")->AddComponent<AS_Bullet>();
    bullet->entity()->tag = "Bullet";
    Frames(1);
    EXPECT_EQ(bullet->actionPreset.get(), preset);
    EXPECT_EQ(bullet->BulletRaylength, 7.0f);

    world->DestroyImmediate(copy);
    EXPECT_FALSE(AS_ActionCamera::AnyExists());
}

TEST_F(BulletTest, ActionCameraChoosesPresetsAndKeepsThePhysicsStepInProportion) {
    AS_ActionCamera* cam = world->CreateEntity("ActionCamera")->AddComponent<AS_ActionCamera>();
    // A null result is valid and means there is no preset to use. An index outside the list falls
    // back to the last preset chosen, so 7 still gives b after index 1, but a valid index replaces
    // it.
    EXPECT_EQ(cam->GetPresets(), nullptr);
    AS_ActionPreset* a = world->CreateEntity("A")->AddComponent<AS_ActionPreset>();
    AS_ActionPreset* b = world->CreateEntity("B")->AddComponent<AS_ActionPreset>();
    cam->ActionPresets = {Handle<AS_ActionPreset>(a), Handle<AS_ActionPreset>(b)};
    EXPECT_EQ(cam->GetPresets(), nullptr);  // -1 and nothing remembered
    cam->PresetIndex = 1;
    EXPECT_EQ(cam->GetPresets(), b);
    cam->PresetIndex = 7;
    EXPECT_EQ(cam->GetPresets(), b);  // remembered
    cam->PresetIndex = 0;
    EXPECT_EQ(cam->GetPresets(), a);

    const float step = world->time().fixedDeltaTime;
    // Lets the camera start at time scale 1, while the physics step still has its normal length.
    Frames(1);
    world->time().timeScale = 0.5f;
    Frames(1);
    EXPECT_FLOAT_EQ(world->time().fixedDeltaTime, step * 0.5f);
    // Time scale 0 stops physics but not the frame.
    world->time().timeScale = 0;
    const long frames = world->time().frameCount;
    Frames(3);
    EXPECT_EQ(world->time().frameCount, frames + 3);
    EXPECT_EQ(world->time().fixedDeltaTime, 0.0f);
    world->time().timeScale = 1;
    Frames(1);
    // The step has to be worked out from the remembered normal length. From 0.02 it goes to 0.01
    // at half speed and to 0 at scale 0, and multiplying the current value could never bring it
    // back from 0.
    EXPECT_FLOAT_EQ(world->time().fixedDeltaTime, step);
}

// Receivers of other kinds, met by a grenade's trigger volume: stand-ins that record calls.
class BlastRecorder : public Behaviour {
public:
    // The type is handed in at construction, so this one class can pose as several component
    // types. Only a pointer is kept, so the TypeInfo must outlive the component; RecorderType's
    // static map sees to that.
    explicit BlastRecorder(const TypeInfo& type) : type_(&type) {}
    const TypeInfo& GetType() const override { return *type_; }
    std::vector<std::string> calls;

private:
    const TypeInfo* type_;
};

// Builds a type with a single operation that writes "name:argument" into the recorder's list. Each
// name is built once: a later call with the same name returns the type as first made, and its op
// is not used.
TypeInfo& RecorderType(const std::string& name, const std::string& op) {
    static std::map<std::string, std::unique_ptr<TypeInfo>> types;  // unregistered: no clash with the real ones
    auto& t = types[name];
    if (!t) {
        t = std::make_unique<TypeInfo>();
        t->name = name;
        t->base = &Behaviour::StaticType();
        // The lambda copies op because it outlives this call. The cast is valid only while types
        // from here are given to BlastRecorder objects and nothing else.
        t->operations.push_back({op, op == "BlastObject" ? ArgKind::None : ArgKind::Int, [op](Component& c, const Arg& arg) {
                                     auto& r = static_cast<BlastRecorder&>(static_cast<Behaviour&>(c));
                                     r.calls.push_back(op + ":" + ArgToString(arg));
                                 }});
    }
    return *t;
}

TEST_F(BulletTest, GrenadeContactCallsTheReceiverOperationOfTheTag) {
    // The tag selects both the receiver type and the operation. BlastObject takes no argument, so
    // nothing follows its colon, while the tank gets 30 and the helicopter 300.
    const struct {
        const char* tag;
        const char* type;
        const char* op;
        const char* expected;
    } rows[] = {{"blastObject", "Hit_Object", "BlastObject", "BlastObject:"},
                {"rdxBox", "Hit_Rdx", "BlastObject", "BlastObject:"},
                {"TankAi", "Hit_Tank", "DamageTank", "DamageTank:30"},
                {"HelicopterAi", "Hit_Helicopter", "DamageHeli", "DamageHeli:300"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.tag);
        Entity* target = world->CreateEntity(std::string("Target") + r.tag);
        target->tag = r.tag;
        auto* right = static_cast<BlastRecorder*>(
            target->AddComponent(std::make_unique<BlastRecorder>(RecorderType(r.type, r.op))));
        // A receiver of another kind on the same object is left alone.
        auto* other = static_cast<BlastRecorder*>(
            target->AddComponent(std::make_unique<BlastRecorder>(RecorderType("Hit_Other", r.op))));
        target->AddComponent<BoxCollider>();
        Entity* g = world->CreateEntity("AS_Granade(Clone)");
        AS_Bullet* grenade = g->AddComponent<AS_Bullet>();
        g->AddComponent<SphereCollider>()->isTrigger = true;
        // The rays are cut to nothing because the trigger volume is what counts here. Target and
        // grenade both stand at the origin, so the volumes overlap from the start.
        grenade->BulletRaylength = 0;
        grenade->FirstRaylength = 0;
        Frames(3);  // starts, and its trigger volume meets the target
        // The whole list is compared, so a contact that called again during the three frames would
        // fail.
        EXPECT_EQ(right->calls, std::vector<std::string>{r.expected});
        EXPECT_TRUE(other->calls.empty());
        world->DestroyImmediate(target);
        world->DestroyImmediate(g);
    }
    EXPECT_TRUE(Log::Contains("+++ hitting helicopter"));
}

TEST_F(BulletTest, BulletWithoutTriggerVolumeIgnoresContacts) {
    Entity* target = world->CreateEntity("Tank");
    target->tag = "TankAi";
    auto* tank = static_cast<BlastRecorder*>(
        target->AddComponent(std::make_unique<BlastRecorder>(RecorderType("Hit_Tank", "DamageTank"))));
    BoxCollider* c = target->AddComponent<BoxCollider>();
    AS_Bullet* bullet = world->CreateEntity("Bullet(Clone)")->AddComponent<AS_Bullet>();
    Frames(1);
    // Called by hand, since a bullet without a collider gets no contact from physics. The target
    // has the tag and receiver that a grenade would damage, so the empty list must come from the
    // missing trigger volume.
    bullet->OnTriggerEntered(*c);
    EXPECT_TRUE(tank->calls.empty());
}

}  // namespace
}  // namespace vx::game
