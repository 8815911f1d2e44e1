/*
 * Checks which contacts reach which entities, and that two shortcuts of the physics world change
 * no result. Probes attached to entities count what they receive and add a line to one log shared
 * by every probe in every world. The first tests read the probes after stepping a small scene. The
 * last two build the same scene in two worlds, one with a shortcut switched off, and step them in
 * turn, emptying and copying the log around each step so that the lines of the two worlds stay
 * apart.
 */
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace vx::test {
namespace {

// Lines read "label trigger Name" or "label collision Name": the receiver's label first, then the
// other entity's name.
std::vector<std::string> contactLog;

// Records the contacts its entity receives; can switch another entity off or remove it.
class ContactProbe : public Behaviour {
    VX_COMPONENT(ContactProbe, Behaviour)
public:
    std::string label;
    int triggers = 0;
    int collisions = 0;
    Collision last;
    // Handles, because the target may be gone when a later contact arrives; React acts only if
    // get() still gives an entity.
    Handle<Entity> deactivateOnContact;
    Handle<Entity> removeOnContact;
    // The count and the log line come before React, so this contact is on record whatever React
    // then does to the world.
    void OnTriggerEntered(Collider& other) override {
        ++triggers;
        contactLog.push_back(label + " trigger " + other.entity()->name);
        React();
    }
    void OnCollisionBegan(const Collision& c) override {
        ++collisions;
        // Keeps a copy, since the tests look at the record after the step that delivered it has
        // ended.
        last = c;
        contactLog.push_back(label + " collision " + c.entity->name);
        React();
    }
    // Runs inside the delivery, so the target goes away while contacts of the same step may still
    // be waiting to be handed out.
    void React() {
        if (Entity* e = deactivateOnContact.get()) e->SetActive(false);
        if (Entity* e = removeOnContact.get()) world().DestroyImmediate(e);
    }
};

class PhysicsContactTest : public PhysicsTest {
protected:
    // GoogleTest makes a new fixture object for each test, so no test sees the lines of an earlier
    // one. Tests that loop over cases or worlds have to clear the log themselves.
    PhysicsContactTest() { contactLog.clear(); }
    ContactProbe* Probe(Entity* e, const std::string& label) {
        auto* p = e->AddComponent<ContactProbe>();
        p->label = label;
        return p;
    }
};

TEST_F(PhysicsContactTest, TriggerReportsOneEnterPerOverlapToBothSides) {
    Entity* zone = BoxAt("Zone", Vec3(0), Vec3(2));
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    ContactProbe* zoneProbe = Probe(zone, "zone");
    // A collider moved by code sweeps through the zone, out, and back in.
    Entity* crate = BoxAt("Crate", Vec3(-5, 0, 0));
    ContactProbe* crateProbe = Probe(crate, "crate");
    // One step for each move, so every position along the way is tested for overlap.
    auto moveTo = [&](float x) {
        crate->transform().SetPosition(Vec3(x, 0, 0));
        Steps(1);
    };
    // Steps of 0.5 are exact in float, so the last move lands on x = 0, in the middle of the zone.
    for (float x = -5; x <= 0; x += 0.5f) moveTo(x);
    for (int i = 0; i < 10; ++i) moveTo(0.2f);  // resting inside
    EXPECT_EQ(zoneProbe->triggers, 1);
    EXPECT_EQ(crateProbe->triggers, 1);
    // Compares the order as well: the zone's probe hears of the contact before the crate's.
    EXPECT_EQ(contactLog, (std::vector<std::string>{"zone trigger Crate", "crate trigger Zone"}));
    // Leaving sends the probes nothing, but it ends the overlap, so coming back counts as a second
    // enter.
    moveTo(5);
    moveTo(0);
    EXPECT_EQ(zoneProbe->triggers, 2);
    EXPECT_EQ(crateProbe->triggers, 2);
    EXPECT_EQ(zoneProbe->collisions + crateProbe->collisions, 0);

    // A falling body through the zone: one enter; the body's own entity hears it too.
    moveTo(20);
    // The crate has just been moved out to x = 20, so the zone's third trigger can only come from
    // the ball.
    Entity* ball = Place("Ball", Vec3(0, 5, 0));
    Sphere(ball, 0.3f);
    Body(ball);
    ContactProbe* ballProbe = Probe(ball, "ball");
    // In 2 s a free fall covers about 19.6 units, from y = 5 to well below the -5 tested at the
    // end.
    world->StepSeconds(2.0, 50);
    EXPECT_EQ(zoneProbe->triggers, 3);
    EXPECT_EQ(ballProbe->triggers, 1);
    EXPECT_LT(ball->transform().position().y, -5);  // passed through: triggers do not stop bodies
}

TEST_F(PhysicsContactTest, BodyRestingOnGroundReportsOneCollisionBeganWithItsRecord) {
    Entity* ground = Ground();
    ContactProbe* groundProbe = Probe(ground, "ground");
    Entity* crate = Place("Crate", Vec3(0, 2, 0));
    Box(crate);
    RigidBody* body = Body(crate);
    ContactProbe* crateProbe = Probe(crate, "crate");
    // Long enough to land, settle and lie still; a contact that merely lasts must not be reported
    // again.
    world->StepSeconds(6.0, 50);
    EXPECT_EQ(crateProbe->collisions, 1);
    EXPECT_EQ(groundProbe->collisions, 1);
    EXPECT_EQ(crateProbe->triggers + groundProbe->triggers, 0);

    const Collision& seenByCrate = crateProbe->last;
    EXPECT_EQ(seenByCrate.entity, ground);
    EXPECT_EQ(seenByCrate.collider.get(), ground->GetComponent<BoxCollider>());
    // The ground has a collider but no body, so this handle is empty.
    EXPECT_FALSE(seenByCrate.rigidbody);
    EXPECT_EQ(seenByCrate.thisCollider.get(), crate->GetComponent<BoxCollider>());
    ASSERT_FALSE(seenByCrate.contacts.empty());
    EXPECT_NEAR(seenByCrate.normal.y, 1, 1e-3f);  // from the ground toward the crate
    EXPECT_NEAR(seenByCrate.point.y, 0, 0.05f);
    // It fell 1.5 units: about sqrt(2 g h) = 5.4 units/s downward when it struck.
    EXPECT_NEAR(seenByCrate.relativeVelocity.y, -5.4f, 0.3f);

    // The same contact seen from the other side: normal and relative velocity change sign, and
    // rigidbody now names the crate's body.
    const Collision& seenByGround = groundProbe->last;
    EXPECT_EQ(seenByGround.entity, crate);
    EXPECT_EQ(seenByGround.rigidbody, body);
    EXPECT_NEAR(seenByGround.normal.y, -1, 1e-3f);
    EXPECT_NEAR(seenByGround.relativeVelocity.y, 5.4f, 0.3f);
}

TEST_F(PhysicsContactTest, NoCollisionWithoutAMovingBody) {
    Entity* wall = BoxAt("Wall", Vec3(0));
    ContactProbe* wallProbe = Probe(wall, "wall");
    Entity* door = Place("Door", Vec3(3, 0, 0));
    Box(door);
    // Kinematic, so neither the door against the wall nor the statue against the wall is a pair
    // with a dynamic body.
    Body(door)->isKinematic = true;
    ContactProbe* doorProbe = Probe(door, "door");
    Entity* statue = BoxAt("Statue", Vec3(0, 0, 0.5f));  // overlaps the wall, both static
    // 30 moves of 0.1 take the door from x = 3 to 0, right into the wall, so the zero counts below
    // come from a real overlap.
    for (int i = 0; i < 30; ++i) {
        door->transform().Translate(Vec3(-0.1f, 0, 0), true);
        Steps(1);
    }
    EXPECT_EQ(wallProbe->collisions + doorProbe->collisions, 0);
    EXPECT_EQ(wallProbe->triggers + doorProbe->triggers, 0);
    (void)statue;
}

TEST_F(PhysicsContactTest, ContactsOfChildCollidersReachTheBodysEntity) {
    Ground();
    Entity* heli = Place("Heli", Vec3(0, 3, 0));
    // The body's entity has no collider of its own; the skid below it supplies the shape. One
    // contact must therefore reach both probes, with thisCollider naming the child's box.
    Body(heli);
    ContactProbe* heliProbe = Probe(heli, "heli");
    Entity* skid = Place("Skid", Vec3(0, 2.5f, 0), heli);
    Box(skid, Vec3(2, 0.2f, 1));
    ContactProbe* skidProbe = Probe(skid, "skid");
    world->StepSeconds(6.0, 50);  // long enough to settle and fall asleep
    EXPECT_EQ(skidProbe->collisions, 1);
    EXPECT_EQ(heliProbe->collisions, 1);
    EXPECT_EQ(heliProbe->last.thisCollider.get(), skid->GetComponent<BoxCollider>());
    // The skid is 0.2 thick, so at rest its centre lies 0.1 above the ground.
    EXPECT_NEAR(skid->transform().position().y, 0.1f, 0.03f);
}

TEST_F(PhysicsContactTest, ReceiverDeactivatedOrRemovedDuringDeliveryGetsNothing) {
    for (bool remove : {false, true}) {
        SCOPED_TRACE(remove ? "removed" : "deactivated");
        // The fixture's constructor ran once for both passes, so the second pass needs its own
        // clearing.
        contactLog.clear();
        Entity* zone = BoxAt("Zone", Vec3(0, 0, 0), Vec3(4));
        zone->GetComponent<BoxCollider>()->isTrigger = true;
        Entity* first = BoxAt("First", Vec3(-10, 0, 0));
        Entity* second = BoxAt("Second", Vec3(10, 0, 0));
        ContactProbe* zoneProbe = Probe(zone, "zone");
        Probe(second, "second");
        if (remove) zoneProbe->removeOnContact = second;
        else zoneProbe->deactivateOnContact = second;
        // Both enter in the same step; the zone's first delivery takes the second one away.
        first->transform().SetPosition(Vec3(-1, 0, 0));
        // At x = -1 and 1 both boxes lie inside the zone, which reaches from -2 to 2, without
        // touching each other.
        second->transform().SetPosition(Vec3(1, 0, 0));
        Steps(1);
        // Lower-case "second" is the label of the probe that was taken away. The entity's name is
        // "Second", so a line of the zone about it would not match.
        for (const std::string& line : contactLog) EXPECT_EQ(line.find("second"), std::string::npos) << line;
        // Proves that the zone did receive its first contact; without it, a step that delivered
        // nothing would pass too.
        EXPECT_FALSE(std::find(contactLog.begin(), contactLog.end(), "zone trigger First") == contactLog.end());
        world->ClearScene();
    }
}

TEST_F(PhysicsContactTest, ReactivatedColliderStillOverlappingEntersAgain) {
    Entity* zone = BoxAt("Zone", Vec3(0), Vec3(2));
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    ContactProbe* zoneProbe = Probe(zone, "zone");
    Entity* crate = BoxAt("Crate", Vec3(0.5f, 0, 0));
    Steps(3);
    EXPECT_EQ(zoneProbe->triggers, 1);
    // Switching the crate off ends the overlap without a report, so the return of the unmoved
    // crate is a new enter.
    crate->SetActive(false);
    Steps(3);
    EXPECT_EQ(zoneProbe->triggers, 1);
    crate->SetActive(true);
    Steps(3);
    EXPECT_EQ(zoneProbe->triggers, 2);

    // A trigger that grows at run time meets what it now reaches.
    BoxAt("Far", Vec3(6, 0, 0));
    Steps(1);
    EXPECT_EQ(zoneProbe->triggers, 2);
    // A size of 12 reaches x = 6, where Far stands. The count rises by one only, as the crate was
    // already inside and does not enter anew.
    zone->GetComponent<BoxCollider>()->SetSize(Vec3(12));
    Steps(1);
    EXPECT_EQ(zoneProbe->triggers, 3);
    EXPECT_EQ(contactLog.back(), "zone trigger Far");
}

// A scene with bodies far from most of the solids they will meet: balls falling onto pillars
// (one very fast), one thrown at them, a kinematic pusher and a crate, a trigger crossed by a
// kinematic body and a collider moved by code, a moved collider sliding into a sleeping body.
struct MixedScene {
    // Filled in the same order in both worlds, so index i means the same body in each when they
    // are compared.
    std::vector<Entity*> dynamic;
    Entity* fast = nullptr;
    Entity* thrown = nullptr;
    Entity* pusher = nullptr;
    Entity* crate = nullptr;
    Entity* sleeper = nullptr;
    Entity* walker = nullptr;
    Entity* slider = nullptr;
    Entity* mover = nullptr;
    // Counts the colliders that have no body and are no trigger: 25 pillars, the floor, the mover
    // and the slider, 28 in all. Keep it in step with the scene, because the solver's count is
    // compared with it.
    int solids = 0;

    explicit MixedScene(World& w) {
        auto place = [&](const std::string& name, const Vec3& at) {
            Entity* e = w.CreateEntity(name);
            e->transform().SetPosition(at);
            return e;
        };
        auto probe = [](Entity* e, const std::string& label) { e->AddComponent<ContactProbe>()->label = label; };
        // Each body made here is also listed in dynamic and given a probe labelled with its
        // entity's name. The kinematic pusher and walker are set up by hand, as they do not belong
        // in that list.
        auto body = [&](Entity* e, bool gravity, const Vec3& velocity) {
            auto* b = e->AddComponent<RigidBody>();
            b->useGravity = gravity;
            b->SetVelocity(velocity);
            dynamic.push_back(e);
            probe(e, e->name);
            return b;
        };
        for (int i = 0; i < 25; ++i) {
            // A grid of 5 by 5 with 6 units between pillars, from -12 to 12 in x and z. Pillar 12
            // stands at (12 % 5) * 6 - 12 = 0 and (12 / 5) * 6 - 12 = 0, the origin. Its number is
            // even, so it is a box with its top at y = 2.
            Entity* e = place("Pillar" + std::to_string(i), Vec3((i % 5) * 6.0f - 12, 0, (i / 5) * 6.0f - 12));
            if (i % 2) e->AddComponent<SphereCollider>()->radius = 1;
            else e->AddComponent<BoxCollider>()->size = Vec3(1.5f, 4, 1.5f);
            ++solids;
        }
        place("Floor", Vec3(0, -60, 0))->AddComponent<BoxCollider>()->size = Vec3(200, 1, 200);
        ++solids;
        for (int i = 0; i < 8; ++i) {
            // Each ball starts 5 units above the one before, so they land at different steps, and
            // a little further off its pillar's centre.
            Entity* e = place("Ball" + std::to_string(i), Vec3((i % 5) * 6.0f - 12 + 0.3f * i, 5 + 5.0f * i, -12 + 0.2f * i));
            e->AddComponent<SphereCollider>()->radius = 0.4f;
            body(e, true, Vec3(0));
        }
        // Right above pillar 12. At 100 units/s it covers 2 units in a step of 0.02 s, several
        // times its own radius, so a pillar handed to the solver too late would be missed.
        fast = place("Fast", Vec3(0.2f, 30, 0));
        fast->AddComponent<SphereCollider>()->radius = 0.4f;
        body(fast, true, Vec3(0, -100, 0));
        thrown = place("Thrown", Vec3(-40, 0.5f, 0));
        thrown->AddComponent<SphereCollider>()->radius = 0.4f;
        body(thrown, false, Vec3(40, 0, 0));

        // The pusher's face is 14 units from the crate's. At 0.15 a step they meet after about 94
        // steps, which leaves more than half the run for pushing.
        pusher = place("Pusher", Vec3(-20, 3, 20));
        pusher->AddComponent<BoxCollider>();
        pusher->AddComponent<RigidBody>()->isKinematic = true;
        probe(pusher, "Pusher");
        crate = place("Crate", Vec3(-5, 3, 20));
        crate->AddComponent<BoxCollider>();
        body(crate, false, Vec3(0));

        Entity* zone = place("Zone", Vec3(20, 0, 20));
        auto* zoneBox = zone->AddComponent<BoxCollider>();
        zoneBox->size = Vec3(3);
        zoneBox->isTrigger = true;
        probe(zone, "Zone");
        walker = place("Walker", Vec3(20, 0, 5));
        walker->AddComponent<CapsuleCollider>();
        walker->AddComponent<RigidBody>()->isKinematic = true;
        probe(walker, "Walker");
        mover = place("Mover", Vec3(10, 0, 20));
        mover->AddComponent<BoxCollider>();
        probe(mover, "Mover");
        ++solids;

        sleeper = place("Sleeper", Vec3(0, 10, -30));
        sleeper->AddComponent<BoxCollider>();
        body(sleeper, false, Vec3(0));
        slider = place("Slider", Vec3(0, 10, -40));
        slider->AddComponent<BoxCollider>();
        probe(slider, "Slider");
        ++solids;
    }

    // What code does before a step.
    void Move(int step) {
        // Sleep waits until step 1, since a body is made in its first step.
        if (step == 1) sleeper->GetComponent<RigidBody>()->Sleep();
        pusher->transform().Translate(Vec3(0.15f, 0, 0), true);
        walker->transform().Translate(Vec3(0, 0, 0.2f), true);
        mover->transform().Translate(Vec3(0.1f, 0, 0), true);
        // 95 moves of 0.1 take the slider from z = -40 to -30.5. Its face reaches the sleeper's
        // after 90 of them, so the last five press into the sleeping body, and then the slider
        // stops.
        if (step < 95) slider->transform().Translate(Vec3(0, 0, 0.1f), true);
    }
};

// Bullet given only the solids near a dynamic body or trigger moves the bodies and reports the
// contacts exactly as when it holds every solid at every step.
TEST_F(PhysicsContactTest, GivingTheSolverOnlyWhatIsNearChangesNoMotionAndNoContact) {
    auto reference = std::make_unique<World>();
    reference->time().fixedDeltaTime = kStep;
    // Set before the scene is built and before the first step, so the reference holds every solid
    // from the start.
    reference->GetSystem<PhysicsWorld>().SetSolverHoldsEverything(true);
    MixedScene near(*world), all(*reference);
    std::vector<std::string> nearLog, allLog;
    for (int step = 0; step < 220; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // Both worlds write to the same log, so it is emptied before each world's step and copied
        // after it.
        contactLog.clear();
        near.Move(step);
        world->Step(kStep);
        nearLog = contactLog;
        contactLog.clear();
        all.Move(step);
        reference->Step(kStep);
        allLog = contactLog;
        // Sorted, because the claim is about which contacts are reported, not in what order the
        // two solvers find them.
        std::sort(nearLog.begin(), nearLog.end());
        std::sort(allLog.begin(), allLog.end());
        ASSERT_EQ(nearLog, allLog);
        for (size_t i = 0; i < near.dynamic.size(); ++i) {
            const Vec3 a = near.dynamic[i]->transform().position(), b = all.dynamic[i]->transform().position();
            ASSERT_LT(glm::length(a - b), 1e-3f) << near.dynamic[i]->name;
        }
        const Vec3 va = near.pusher->GetComponent<RigidBody>()->velocity(), vb = all.pusher->GetComponent<RigidBody>()->velocity();
        ASSERT_LT(glm::length(va - vb), 1e-4f);
        const Vec3 wa = near.walker->GetComponent<RigidBody>()->velocity(), wb = all.walker->GetComponent<RigidBody>()->velocity();
        ASSERT_LT(glm::length(wa - wb), 1e-4f);
    }
    // The scene did what it is for.
    EXPECT_NEAR(near.walker->GetComponent<RigidBody>()->velocity().z, 0.2f / kStep, 1e-3f);
    EXPECT_GT(near.fast->transform().position().y, 1.5f);    // caught by its pillar despite its speed
    EXPECT_LT(near.thrown->transform().position().x, -12);   // stopped by the first pillar
    EXPECT_GT(near.crate->transform().position().x, -4);     // pushed
    EXPECT_GT(near.sleeper->transform().position().z, -29.5f);  // woken and shoved by the slider
    // The 2 stands for the kinematic pusher and walker, which makes 30. The reference must hold
    // exactly that many, this world fewer.
    EXPECT_LT(physics().SolidsInSolver(), static_cast<size_t>(near.solids + 2));
    EXPECT_EQ(reference->GetSystem<PhysicsWorld>().SolidsInSolver(), static_cast<size_t>(all.solids + 2));
}

// Fast bodies fired from one point, as bullets are: some fly free, one into a thick wall, one
// through a trigger, one at a crate that went to sleep on the ground, one lobbed up under gravity.
struct FlightScene {
    std::vector<Entity*> dynamic;
    Entity* wallBullet = nullptr;
    Entity* crate = nullptr;
    // Kept because Striker adds another body long after the constructor has finished.
    World& world;

    explicit FlightScene(World& w) : world(w) {
        Place("Ground", Vec3(0, -0.5f, 0))->AddComponent<BoxCollider>()->size = Vec3(400, 1, 400);
        Place("Wall", Vec3(40, 5, 0))->AddComponent<BoxCollider>()->size = Vec3(10);
        Entity* zone = Place("Zone", Vec3(0, 5, 40));
        auto* zoneBox = zone->AddComponent<BoxCollider>();
        zoneBox->size = Vec3(4);
        zoneBox->isTrigger = true;
        zone->AddComponent<ContactProbe>()->label = "Zone";
        // The ground's top is at y = 0 and the crate's underside at 0.1, so it drops only a little
        // and soon falls asleep.
        crate = Place("Crate", Vec3(-20, 0.6f, 0));
        crate->AddComponent<BoxCollider>();
        Launch(crate, 1, true, Vec3(0));
        for (int i = 0; i < 16; ++i) {
            const float yaw = glm::radians(22.5f * static_cast<float>(i));
            // At 0.02 s a step, 60 units/s is 1.2 units a step and 300 is 6, both far more than
            // the bullet's radius of 0.05.
            const float speed = i % 2 ? 300.0f : 60.0f;
            const Vec3 direction(std::cos(yaw), 0, std::sin(yaw));
            // Neighbours start about 0.22 apart, more than two radii of 0.05, so the bullets do
            // not touch at the outset.
            Entity* e = Place("Bullet" + std::to_string(i), Vec3(0, 5, 0) + Vec3(0.2f * i, 0, 0.1f * i));
            e->transform().SetRotation(Math::LookRotation(direction));  // flying along its forward axis
            e->AddComponent<SphereCollider>()->radius = 0.05f;
            Launch(e, 0.1f, false, direction * speed);
            // Bullet 0 has yaw 0 and flies along +x at y = 5, straight at the wall, whose near
            // face is at x = 35.
            if (i == 0) wallBullet = e;
        }
        Entity* lob = Place("Lob", Vec3(-5, 2, -5));
        lob->AddComponent<SphereCollider>()->radius = 0.2f;
        Launch(lob, 1, true, Vec3(0, 30, -8));
    }
    Entity* Place(const std::string& name, const Vec3& at) {
        Entity* e = world.CreateEntity(name);
        e->transform().SetPosition(at);
        return e;
    }
    void Launch(Entity* e, float mass, bool gravity, const Vec3& velocity) {
        auto* b = e->AddComponent<RigidBody>();
        b->mass = mass;
        b->useGravity = gravity;
        b->SetVelocity(velocity);
        e->AddComponent<ContactProbe>()->label = e->name;
        // Striker also comes through here, so the late bullet joins the comparison from the step
        // it is fired.
        dynamic.push_back(e);
    }
    // Once the crate sleeps, a bullet is fired at it low over the ground.
    void Striker() {
        // Without gravity it keeps its height of 0.6, within the resting crate's 0 to 1, and needs
        // about 25 steps for the way from z = 30.
        Entity* e = Place("Striker", Vec3(-20, 0.6f, 30));
        e->AddComponent<SphereCollider>()->radius = 0.05f;
        Launch(e, 0.1f, false, Vec3(0, 0, -60));
    }
};

// A fast body with nothing near is kept out of Bullet's search for pairs. Every body moves, turns,
// sleeps and reports contacts to the bit as when every body is searched at every step.
TEST_F(PhysicsContactTest, FastBodiesAloneAreLeftOutOfThePairSearchWithoutChangingAnyResult) {
    auto reference = std::make_unique<World>();
    reference->time().fixedDeltaTime = kStep;
    reference->GetSystem<PhysicsWorld>().SetLoneBodiesKeptOut(false);
    FlightScene kept(*world), all(*reference);
    std::vector<std::string> keptLog, allLog;
    std::set<std::string> seen;
    size_t mostLone = 0;
    int crateSleptAt = -1;
    for (int step = 0; step < 260; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // Only one world is asked, yet both get the striker at the same step: the loop has already
        // asserted that their sleeping states agree.
        if (crateSleptAt < 0 && kept.crate->GetComponent<RigidBody>()->IsSleeping()) {
            crateSleptAt = step;
            kept.Striker();
            all.Striker();
        }
        contactLog.clear();
        world->Step(kStep);
        keptLog = contactLog;
        contactLog.clear();
        reference->Step(kStep);
        allLog = contactLog;
        std::sort(keptLog.begin(), keptLog.end());
        std::sort(allLog.begin(), allLog.end());
        ASSERT_EQ(keptLog, allLog);
        seen.insert(keptLog.begin(), keptLog.end());
        // Checked first, because the loop uses one index for both lists.
        ASSERT_EQ(kept.dynamic.size(), all.dynamic.size());
        for (size_t i = 0; i < kept.dynamic.size(); ++i) {
            SCOPED_TRACE(kept.dynamic[i]->name);
            const Transform &a = kept.dynamic[i]->transform(), &b = all.dynamic[i]->transform();
            // Exact equality, unlike the tolerances of the solver test above: leaving a body out
            // of the search may not change even the last bit.
            ASSERT_EQ(a.position(), b.position());
            ASSERT_EQ(a.rotation(), b.rotation());
            const RigidBody *ba = kept.dynamic[i]->GetComponent<RigidBody>(), *bb = all.dynamic[i]->GetComponent<RigidBody>();
            ASSERT_EQ(ba->velocity(), bb->velocity());
            ASSERT_EQ(ba->angularVelocity(), bb->angularVelocity());
            ASSERT_EQ(ba->IsSleeping(), bb->IsSleeping());
        }
        // The highest count over the run is kept, as the number of lone bodies varies while
        // bullets approach things and leave them.
        mostLone = std::max(mostLone, physics().LoneBodies());
        ASSERT_EQ(reference->GetSystem<PhysicsWorld>().LoneBodies(), 0u);
    }
    // The scene did what it is for.
    EXPECT_GE(mostLone, 10u);
    EXPECT_LT(kept.wallBullet->transform().position().x, 36);  // stopped by the wall
    // Had the crate never slept, no striker would have been fired and waking by a bullet would
    // have gone untested.
    EXPECT_GE(crateSleptAt, 0);
    EXPECT_EQ(seen.count("Crate collision Striker"), 1u);
    // Bullet 4 has a yaw of 4 * 22.5 = 90 degrees, so it flies along +z, through the zone at z =
    // 40.
    EXPECT_EQ(seen.count("Zone trigger Bullet4"), 1u);
}

}  // namespace
}  // namespace vx::test
using vx::test::ContactProbe;
// Stands outside the namespaces, which is why the using line is needed. Of the probe's fields only
// label is described; counters, last record and handles are left out.
VX_DESCRIBE(ContactProbe) { t.VX_FIELD(label); }
