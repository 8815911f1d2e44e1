#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace vx::test {
namespace {

std::vector<std::string> contactLog;

// Records the contacts its entity receives; can switch another entity off or remove it.
class ContactProbe : public Behaviour {
    VX_COMPONENT(ContactProbe, Behaviour)
public:
    std::string label;
    int triggers = 0;
    int collisions = 0;
    Collision last;
    Handle<Entity> deactivateOnContact;
    Handle<Entity> removeOnContact;
    void OnTriggerEntered(Collider& other) override {
        ++triggers;
        contactLog.push_back(label + " trigger " + other.entity()->name);
        React();
    }
    void OnCollisionBegan(const Collision& c) override {
        ++collisions;
        last = c;
        contactLog.push_back(label + " collision " + c.entity->name);
        React();
    }
    void React() {
        if (Entity* e = deactivateOnContact.get()) e->SetActive(false);
        if (Entity* e = removeOnContact.get()) world().DestroyImmediate(e);
    }
};

class PhysicsContactTest : public PhysicsTest {
protected:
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
    auto moveTo = [&](float x) {
        crate->transform().SetPosition(Vec3(x, 0, 0));
        Steps(1);
    };
    for (float x = -5; x <= 0; x += 0.5f) moveTo(x);
    for (int i = 0; i < 10; ++i) moveTo(0.2f);  // resting inside
    EXPECT_EQ(zoneProbe->triggers, 1);
    EXPECT_EQ(crateProbe->triggers, 1);
    EXPECT_EQ(contactLog, (std::vector<std::string>{"zone trigger Crate", "crate trigger Zone"}));
    moveTo(5);
    moveTo(0);
    EXPECT_EQ(zoneProbe->triggers, 2);
    EXPECT_EQ(crateProbe->triggers, 2);
    EXPECT_EQ(zoneProbe->collisions + crateProbe->collisions, 0);

    // A falling body through the zone: one enter; the body's own entity hears it too.
    moveTo(20);
    Entity* ball = Place("Ball", Vec3(0, 5, 0));
    Sphere(ball, 0.3f);
    Body(ball);
    ContactProbe* ballProbe = Probe(ball, "ball");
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
    world->StepSeconds(6.0, 50);
    EXPECT_EQ(crateProbe->collisions, 1);
    EXPECT_EQ(groundProbe->collisions, 1);
    EXPECT_EQ(crateProbe->triggers + groundProbe->triggers, 0);

    const Collision& seenByCrate = crateProbe->last;
    EXPECT_EQ(seenByCrate.entity, ground);
    EXPECT_EQ(seenByCrate.collider.get(), ground->GetComponent<BoxCollider>());
    EXPECT_FALSE(seenByCrate.rigidbody);
    EXPECT_EQ(seenByCrate.thisCollider.get(), crate->GetComponent<BoxCollider>());
    ASSERT_FALSE(seenByCrate.contacts.empty());
    EXPECT_NEAR(seenByCrate.normal.y, 1, 1e-3f);  // from the ground toward the crate
    EXPECT_NEAR(seenByCrate.point.y, 0, 0.05f);
    // It fell 1.5 units: about sqrt(2 g h) = 5.4 units/s downward when it struck.
    EXPECT_NEAR(seenByCrate.relativeVelocity.y, -5.4f, 0.3f);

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
    Body(door)->isKinematic = true;
    ContactProbe* doorProbe = Probe(door, "door");
    Entity* statue = BoxAt("Statue", Vec3(0, 0, 0.5f));  // overlaps the wall, both static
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
    Body(heli);
    ContactProbe* heliProbe = Probe(heli, "heli");
    Entity* skid = Place("Skid", Vec3(0, 2.5f, 0), heli);
    Box(skid, Vec3(2, 0.2f, 1));
    ContactProbe* skidProbe = Probe(skid, "skid");
    world->StepSeconds(6.0, 50);  // long enough to settle and fall asleep
    EXPECT_EQ(skidProbe->collisions, 1);
    EXPECT_EQ(heliProbe->collisions, 1);
    EXPECT_EQ(heliProbe->last.thisCollider.get(), skid->GetComponent<BoxCollider>());
    EXPECT_NEAR(skid->transform().position().y, 0.1f, 0.03f);
}

TEST_F(PhysicsContactTest, ReceiverDeactivatedOrRemovedDuringDeliveryGetsNothing) {
    for (bool remove : {false, true}) {
        SCOPED_TRACE(remove ? "removed" : "deactivated");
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
        second->transform().SetPosition(Vec3(1, 0, 0));
        Steps(1);
        for (const std::string& line : contactLog) EXPECT_EQ(line.find("second"), std::string::npos) << line;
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
    zone->GetComponent<BoxCollider>()->SetSize(Vec3(12));
    Steps(1);
    EXPECT_EQ(zoneProbe->triggers, 3);
    EXPECT_EQ(contactLog.back(), "zone trigger Far");
}

}  // namespace
}  // namespace vx::test
using vx::test::ContactProbe;
VX_DESCRIBE(ContactProbe) { t.VX_FIELD(label); }
