// Look-ups by type are remembered between calls; every change that can alter their answer
// (entities attached, removed, reparented, switched on or off; components added or removed)
// must make the next call look again.
#include "support/TestWorld.h"

namespace vx::test {
namespace {

class LookUpBeacon : public Behaviour {
    VX_COMPONENT(LookUpBeacon, Behaviour)
public:
    int id = 0;
};

// Asks for the first "Eye" from its disable step.
class EyeAsker : public Behaviour {
    VX_COMPONENT(EyeAsker, Behaviour)
public:
    std::string seen = "-";
    void OnDisable() override {
        Entity* eye = world().FindWithTag("Eye");
        seen = eye ? eye->name : "none";
    }
};

class SceneLookUpTest : public WorldTest {
protected:
    LookUpBeacon* Make(const std::string& name, int id, Entity* parent = nullptr) {
        auto* b = world->CreateEntity(name, parent)->AddComponent<LookUpBeacon>();
        b->id = id;
        return b;
    }
    // Both forms of the look-up, which must agree.
    LookUpBeacon* Found(bool includeInactive = false) {
        LookUpBeacon* typed = world->FindObjectOfType<LookUpBeacon>(includeInactive);
        EXPECT_EQ(world->FindComponentOfType(LookUpBeacon::StaticType(), includeInactive), typed);
        return typed;
    }
};

}  // namespace
}  // namespace vx::test

using vx::test::EyeAsker;
using vx::test::LookUpBeacon;
VX_DESCRIBE(LookUpBeacon) {}
VX_DESCRIBE(EyeAsker) {}

namespace vx::test {
namespace {

TEST_F(SceneLookUpTest, AnswerFollowsRemovalActivationAndOrder) {
    EXPECT_EQ(Found(), nullptr);
    LookUpBeacon* first = Make("first", 1);
    EXPECT_EQ(Found(), first);  // a remembered "none" does not outlive the new entity

    // Switched off, the first is skipped; switched on again, it is found again.
    first->entity()->SetActive(false);
    EXPECT_EQ(Found(), nullptr);
    EXPECT_EQ(Found(true), first);
    LookUpBeacon* second = Make("second", 2);
    EXPECT_EQ(Found(), second);
    first->entity()->SetActive(true);
    EXPECT_EQ(Found(), first);

    // A parent switched off hides what is below it.
    Entity* holder = world->CreateEntity("holder");
    first->entity()->SetParent(holder);
    EXPECT_EQ(Found(), second);  // reparented after the second in scene order
    holder->SetActive(false);
    EXPECT_EQ(Found(), second);
    EXPECT_EQ(Found(true), second);

    world->DestroyImmediate(second->entity());
    EXPECT_EQ(Found(), nullptr);
    EXPECT_EQ(Found(true), first);
    holder->SetActive(true);
    EXPECT_EQ(Found(), first);
}

TEST_F(SceneLookUpTest, AnswerFollowsComponentsAddedAndRemoved) {
    Entity* early = world->CreateEntity("early");
    LookUpBeacon* late = Make("late", 2);
    EXPECT_EQ(Found(), late);
    auto* added = early->AddComponent<LookUpBeacon>();
    EXPECT_EQ(Found(), added);  // the earlier entity now holds one

    world->Destroy(added);
    EXPECT_EQ(Found(), added);  // removal is due at the end of the frame
    Frames(1);
    EXPECT_EQ(Found(), late);

    world->Destroy(late->entity());
    Frames(1);
    EXPECT_EQ(Found(), nullptr);
}

TEST_F(SceneLookUpTest, TagAnswerFollowsRetaggingActivationAndRemoval) {
    EXPECT_EQ(world->FindWithTag("Eye"), nullptr);
    Entity* early = world->CreateEntity("early");
    Entity* late = world->CreateEntity("late");
    late->tag = "Eye";
    EXPECT_EQ(world->FindWithTag("Eye"), late);  // tagged after a "none" was remembered
    early->tag = "Eye";
    EXPECT_EQ(world->FindWithTag("Eye"), early);  // another entity, earlier in the scene
    early->tag = std::string("Eye");              // the same tag again changes nothing
    EXPECT_EQ(world->FindWithTag("Eye"), early);
    EXPECT_EQ(world->FindWithTag("Ear"), nullptr);
    early->tag = "Ear";
    EXPECT_EQ(world->FindWithTag("Eye"), late);
    EXPECT_EQ(world->FindWithTag("Ear"), early);

    late->SetActive(false);
    EXPECT_EQ(world->FindWithTag("Eye"), nullptr);
    late->SetActive(true);
    EXPECT_EQ(world->FindWithTag("Eye"), late);
    Entity* copy = world->Instantiate(*late);
    world->DestroyImmediate(late);
    EXPECT_EQ(world->FindWithTag("Eye"), copy);  // the copy carries the tag
    copy->tag = early->tag;                       // copied from another entity's tag
    EXPECT_EQ(world->FindWithTag("Eye"), nullptr);
    EXPECT_EQ(world->FindWithTag("Ear"), early);
}

// Only tagged entities count, but they are switched as often through their parents as
// directly; entities without the tag switching must not hide a change of one with it.
TEST_F(SceneLookUpTest, TagAnswerFollowsTaggedEntitiesSwitchedThroughTheirParents) {
    Entity* p1 = world->CreateEntity("p1");
    Entity* c1 = world->CreateEntity("c1", p1);
    Entity* p2 = world->CreateEntity("p2");
    Entity* c2 = world->CreateEntity("c2", p2);
    Entity* flash = world->CreateEntity("flash");
    c1->tag = "Eye";
    c2->tag = "Eye";
    auto* asker = c1->AddComponent<EyeAsker>();
    EXPECT_EQ(world->FindWithTag("Eye"), c1);

    flash->SetActive(false);  // untagged: the answer stays
    p2->SetActive(false);     // hides c2, which was not the answer
    EXPECT_EQ(world->FindWithTag("Eye"), c1);
    p2->SetActive(true);
    p1->SetActive(false);  // hides c1 through its parent
    EXPECT_EQ(asker->seen, "c2");  // asked from c1's own disable step, c1 already off
    EXPECT_EQ(world->FindWithTag("Eye"), c2);
    flash->SetActive(true);
    EXPECT_EQ(world->FindWithTag("Eye"), c2);
    p1->SetActive(true);  // an earlier one comes back
    EXPECT_EQ(world->FindWithTag("Eye"), c1);
    c1->SetActive(false);
    p2->SetActive(false);
    EXPECT_EQ(world->FindWithTag("Eye"), nullptr);
    c2->SetActive(false);  // switched itself while its parent hides it: still nothing
    p2->SetActive(true);
    EXPECT_EQ(world->FindWithTag("Eye"), nullptr);
    c2->SetActive(true);
    EXPECT_EQ(world->FindWithTag("Eye"), c2);
}

}  // namespace
}  // namespace vx::test
