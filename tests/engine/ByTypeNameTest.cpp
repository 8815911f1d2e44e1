// Look-ups by type name: what other folders' code relies on when it cannot include a type.
#include "engine/ByTypeName.h"

#include <gtest/gtest.h>

#include "engine/Behaviour.h"
#include "support/TestWorld.h"

namespace vx::test {
namespace {

// Exercises the byname functions, which reach components and their fields through strings, on two
// small behaviours. Beacon's described fields cover an integer, a float, a bool and an entity
// handle, and StrongBeacon adds only a subtype, so that a search for the base name has something
// derived to find. One test looks components up and switches them in a small entity tree; the
// other reads and writes fields, including wrong kinds and unknown names. The default values above
// matter, as the field test expects them back.
class Beacon : public Behaviour {
    VX_COMPONENT(Beacon, Behaviour)
public:
    int level = 3;
    float power = 1.5f;
    bool lit = true;
    Handle<Entity> partner;
};

class StrongBeacon : public Beacon {
    VX_COMPONENT(StrongBeacon, Beacon)
};

}  // namespace
}  // namespace vx::test

using vx::test::Beacon;
using vx::test::StrongBeacon;
// The strings passed to the byname calls must match the names listed here.
VX_DESCRIBE(Beacon) { t.VX_FIELD(level).VX_FIELD(power).VX_FIELD(lit).VX_FIELD(partner); }
VX_DESCRIBE(StrongBeacon) {}

namespace vx::test {
namespace {

class ByTypeNameTest : public WorldTest {};

TEST_F(ByTypeNameTest, FindsByNameSubtypesIncludedAndAnswersNoneOtherwise) {
    Entity* root = world->CreateEntity("root");
    Entity* hidden = world->CreateEntity("hidden", root);
    Entity* deep = world->CreateEntity("deep", hidden);
    auto* strong = deep->AddComponent<StrongBeacon>();
    // Switched off on the parent, which makes `deep` inactive too while the component's own
    // enabled flag stays true.
    hidden->SetActive(false);
    Entity* plain = world->CreateEntity("plain");
    auto* beacon = plain->AddComponent<Beacon>();

    struct Case {
        const char* what;
        Component* got;
        Component* want;
    };
    // The look-ups run while this table is built, so they all see the state before the switching
    // further down. Left at their defaults, ComponentBelow includes inactive entities and
    // FindBehaviour skips them.
    const Case cases[] = {
        {"scene-wide skips the inactive subtype", byname::FindComponent(*world, "Beacon"), beacon},
        {"scene-wide by the subtype's own name", byname::FindComponent(*world, "StrongBeacon"), nullptr},
        {"on the entity itself", byname::ComponentOn(plain, "Beacon"), beacon},
        {"not on the parent", byname::ComponentOn(root, "Beacon"), nullptr},
        {"below, inactive included", byname::ComponentBelow(root, "Beacon"), strong},
        {"below, inactive skipped", byname::ComponentBelow(root, "Beacon", false), nullptr},
        {"behaviour below, inactive included", byname::FindBehaviour(root, "Beacon", true, true), strong},
        {"behaviour below, inactive skipped", byname::FindBehaviour(root, "Beacon", true), nullptr},
        {"behaviour on itself only", byname::FindBehaviour(root, "Beacon", false, true), nullptr},
        {"unknown type", byname::FindComponent(*world, "NoSuchType"), nullptr},
        {"null entity", byname::ComponentBelow(nullptr, "Beacon"), nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;

    // `strong` is the only Beacon below root, so its flag would change if the switch reached
    // inactive entities.
    byname::SetBehaviourEnabled(root, "Beacon", true, false);
    EXPECT_TRUE(strong->enabled()) << "an inactive subtree is not reached when switching";
    byname::SetBehaviourEnabled(plain, "Beacon", false, false);
    EXPECT_FALSE(beacon->enabled());
    byname::SetBehaviourEnabled(nullptr, "Beacon", true, true);  // nothing there: no effect, no crash
}

TEST_F(ByTypeNameTest, FieldsReadAndWriteAsScenesStoreThem) {
    Entity* other = world->CreateEntity("other");
    auto* beacon = world->CreateEntity("b")->AddComponent<Beacon>();
    beacon->partner = Handle<Entity>(other);

    EXPECT_EQ(byname::ReadInt(*beacon, "level"), 3);
    EXPECT_EQ(byname::ReadFloat(*beacon, "power"), 1.5f);
    // Widening goes one way: the integer 3 reads as 3.0, but the float field does not read as an
    // integer, nor a bool as a number.
    EXPECT_EQ(byname::ReadFloat(*beacon, "level"), 3.0f) << "an integer field reads as a number";
    EXPECT_EQ(byname::ReadBool(*beacon, "lit"), true);
    EXPECT_EQ(byname::ReadEntity(*beacon, "partner"), other);
    // Wrong kinds and missing fields answer none rather than a made-up value.
    EXPECT_EQ(byname::ReadInt(*beacon, "power"), std::nullopt);
    EXPECT_EQ(byname::ReadBool(*beacon, "level"), std::nullopt);
    EXPECT_EQ(byname::ReadFloat(*beacon, "lit"), std::nullopt);
    EXPECT_EQ(byname::ReadField(*beacon, "missing"), std::nullopt);
    // An entity look-up has no optional to leave empty, so its "none" is a null pointer.
    EXPECT_EQ(byname::ReadEntity(*beacon, "level"), nullptr);

    EXPECT_TRUE(byname::WriteField(*beacon, "level", 7));
    EXPECT_EQ(beacon->level, 7);
    // A refused write must leave the field as it was, still 7 from the write before, and log an
    // error naming type and field.
    EXPECT_FALSE(byname::WriteField(*beacon, "level", "seven"));
    EXPECT_EQ(beacon->level, 7);
    EXPECT_TRUE(Log::Contains("Beacon.level:", LogLevel::Error));
    // An unknown name is refused in the same way, with its own message.
    EXPECT_FALSE(byname::WriteField(*beacon, "colour", 1));
    EXPECT_TRUE(Log::Contains("Beacon has no field 'colour'", LogLevel::Error));
}

}  // namespace
}  // namespace vx::test
