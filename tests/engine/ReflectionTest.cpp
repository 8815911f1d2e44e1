/*
 * Exercises the run-time type descriptors. The component types declare themselves with macros, and
 * the describe blocks at global scope list their fields, statics, operations and routines by name.
 * The fixture builds a small world with a Gadget on root and a Marker on root/child; field tests
 * push JSON through a descriptor into the C++ member and read it back, while operation tests pass
 * an Arg that is converted to the parameter's type. Further tests cover typed look-ups, sending to
 * an entity and name clashes. Descriptors and statics outlive a single test, so a test that
 * changes statics has to put them back.
 */
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/TestWorld.h"

namespace vx::test {
namespace {

// The member defaults are part of what is tested: an element of a JSON array that leaves out a key
// must come back with 10, "rifle" or a zero offset in its place.
struct Loadout {
    VX_RECORD(Loadout)
    int ammo = 10;
    std::string weapon = "rifle";
    Vec3 offset{0};
};

// Has no fields of its own; it serves as the component that a typed handle must find, or fail to
// find, on an entity.
class Marker : public Behaviour {
    VX_COMPONENT(Marker, Behaviour)
};

// Carries one field for each kind of value the descriptors convert, and one operation for each
// kind of argument. The operations only record what reached them, so a test can tell a converted
// argument from a call that never happened.
class Gadget : public Behaviour {
    VX_COMPONENT(Gadget, Behaviour)
public:
    enum class Mode { Idle, Attack };
    int count = 1;
    float speed = 2;
    bool armed = false;
    std::string label = "a";
    Mode mode = Mode::Idle;
    Vec2 size{1, 2};
    Vec3 offset{1, 2, 3};
    Quat facing = Math::kIdentity;
    Color tint;
    std::vector<int> waves{1};
    std::vector<std::string> names;
    Handle<Entity> target;
    Handle<Marker> marker;
    Loadout loadout;
    std::vector<Loadout> loadouts;
    Prefab shell;
    // Shared by all gadgets and alive across tests, so a changed value would leak into later tests
    // unless the statics are reset.
    static int sharedCount;
    static std::string motto;

    // What the named operations received.
    int fired = 0;
    int lastInt = 0;
    float lastFloat = 0;
    std::string lastString;
    Entity* lastEntity = nullptr;
    bool lastBool = false;
    void Fire() { ++fired; }
    void SetCount(int v) { lastInt = v; }
    void SetSpeed(float v) { lastFloat = v; }
    void SetLabel(const std::string& v) { lastString = v; }
    void Aim(Entity* e) { lastEntity = e; }
    void Arm(bool on) { lastBool = on; }
    // Counts before it waits, so the first shot falls within the start call itself and each later
    // one a frame after the last.
    Routine Burst(int shots) {
        for (int i = 0; i < shots; ++i) {
            ++fired;
            co_await NextFrame();
        }
    }
};
int Gadget::sharedCount = 3;
std::string Gadget::motto = "hold";

class Weapon : public Behaviour {
    VX_COMPONENT(Weapon, Behaviour)
public:
    int damage = 5;
    std::vector<int> hits;
    void Hit(int amount) { hits.push_back(amount); }
};

// Lists only zoom in its description; damage and Hit have to be found through the Weapon part of
// its type.
class Rifle : public Weapon {
    VX_COMPONENT(Rifle, Weapon)
public:
    float zoom = 4;
};

// Inherits the rifle's declaration: its type record says Rifle.
class SilencedRifle : public Rifle {};

// Not a component at all: found only through the C++ type.
class Aimable {
public:
    virtual ~Aimable() = default;
};

// Aimable is the second base, so its address differs from that of the component itself. A look-up
// by Aimable must therefore do a real cast that adjusts the pointer, not just reinterpret it.
class RifleScope : public Behaviour, public Aimable {
    VX_COMPONENT(RifleScope, Behaviour)
};

}  // namespace
}  // namespace vx::test

using vx::test::Gadget;
using vx::test::Loadout;
using vx::test::Marker;
using vx::test::Rifle;
using vx::test::RifleScope;
using vx::test::Weapon;
// The describe blocks stand outside the namespaces, which is why the using declarations above are
// needed to name the types here.
VX_DESCRIBE_RECORD(Loadout) { t.VX_FIELD(ammo).VX_FIELD(weapon).VX_FIELD(offset); }
VX_DESCRIBE(Marker) {}
VX_DESCRIBE(RifleScope) {}
// The names listed here are the keys the tests look up. The recording members, such as fired and
// lastInt, are left out, and the tests read them straight from the object.
VX_DESCRIBE(Gadget) {
    t.VX_FIELD(count)
        .VX_FIELD(speed)
        .VX_FIELD(armed)
        .VX_FIELD(label)
        .VX_FIELD(mode)
        .VX_FIELD(size)
        .VX_FIELD(offset)
        .VX_FIELD(facing)
        .VX_FIELD(tint)
        .VX_FIELD(waves)
        .VX_FIELD(names)
        .VX_FIELD(target)
        .VX_FIELD(marker)
        .VX_FIELD(loadout)
        .VX_FIELD(loadouts)
        .VX_FIELD(shell)
        .VX_STATIC(sharedCount)
        .VX_STATIC(motto)
        .VX_OP(Fire)
        .VX_OP(SetCount)
        .VX_OP(SetSpeed)
        .VX_OP(SetLabel)
        .VX_OP(Aim)
        .VX_OP(Arm)
        .VX_ROUTINE(Burst);
}
VX_DESCRIBE(Weapon) { t.VX_FIELD(damage).VX_OP(Hit); }
VX_DESCRIBE(Rifle) { t.VX_FIELD(zoom); }

namespace vx::test {
namespace {

// JSON equality with a little room for floats (rotations come back through Euler angles).
bool Near(const Json& a, const Json& b) {
    // Must come before the type check: JSON keeps integers and floats as different types, so 7 and
    // 7.0 would otherwise count as unequal.
    if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) < 1e-4;
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_array()) {
        for (size_t i = 0; i < a.size(); ++i)
            if (!Near(a[i], b[i])) return false;
        return true;
    }
    // Looking up only a's keys is enough, because the sizes are already known to match: if all of
    // a's keys are in b, b has no others.
    if (a.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !Near(it.value(), b[it.key()])) return false;
        return true;
    }
    return a == b;
}

class ReflectionTest : public WorldTest {
protected:
    // Only the child gets a Marker, so the path "root/child" resolves for a Marker handle while
    // "root" names a real entity that lacks one.
    ReflectionTest() {
        root = world->CreateEntity("root");
        child = world->CreateEntity("child", root);
        child->AddComponent<Marker>();
        gadget = root->AddComponent<Gadget>();
    }
    const FieldInfo& Field(const std::string& name) {
        const FieldInfo* f = Gadget::StaticType().FindField(name);
        EXPECT_NE(f, nullptr) << name;
        return *f;
    }
    // Returns the setter's error text, which is empty on success. The setter takes a Component
    // pointer, hence the cast from the concrete type.
    std::string Set(const std::string& field, const Json& value) {
        return Field(field).set(static_cast<Component*>(gadget), value, GlobalReadContext());
    }
    Json Get(const std::string& field) {
        return Field(field).get(static_cast<const Component*>(gadget), GlobalWriteContext());
    }
    Entity* root = nullptr;
    Entity* child = nullptr;
    Gadget* gadget = nullptr;
};

TEST_F(ReflectionTest, FieldsSetAndReadBackThroughTheirDescriptors) {
    struct Case {
        const char* field;
        Json in;
        Json out;
    };
    // All rows write to the same gadget, so their order matters: a partial loadout keeps what the
    // previous row left, whereas the elements of loadouts start from the defaults. Some values
    // come back in another form: an angle of -30 reads as 330, and a colour given without alpha
    // gets 1. Hex pairs are divided by 255, so 80 gives 128 / 255, and 33 gives 51 / 255 = 0.2.
    const std::vector<Case> cases = {
        {"count", 5, 5},
        {"count", -3.0, -3},
        {"speed", 1.5, 1.5},
        {"speed", 7, 7.0},
        {"armed", true, true},
        {"armed", 1, true},
        {"label", "sniper", "sniper"},
        {"mode", 1, 1},
        {"size", {3, 4}, {3, 4}},
        {"offset", {4.5, -5, 6}, {4.5, -5, 6}},
        {"facing", {10, 90, 0}, {10, 90, 0}},
        {"facing", {-30, 0, 0}, {330, 0, 0}},
        {"tint", {0.5, 0.25, 1}, {0.5, 0.25, 1, 1}},
        {"tint", "#ff0080", {1, 0, 128 / 255.0, 1}},
        {"tint", "#00ff0033", {0, 1, 0, 0.2}},
        {"waves", Json::array({3, 1, 2}), Json::array({3, 1, 2})},
        {"waves", Json::array(), Json::array()},
        {"names", {"a", "b"}, {"a", "b"}},
        {"target", "root/child", "root/child"},
        {"target", "root", "root"},
        {"target", nullptr, nullptr},
        {"marker", "root/child", "root/child"},
        {"marker", nullptr, nullptr},
        {"loadout", {{"ammo", 3}}, {{"ammo", 3}, {"weapon", "rifle"}, {"offset", {0, 0, 0}}}},
        {"loadout", {{"weapon", "smg"}, {"offset", {0, 1, 0}}, {"unknown", 1}},
         {{"ammo", 3}, {"weapon", "smg"}, {"offset", {0, 1, 0}}}},  // ammo as the row before left it
        {"loadouts", Json::array({{{"ammo", 1}}, {{"weapon", "pistol"}}}),
         Json::array({{{"ammo", 1}, {"weapon", "rifle"}, {"offset", {0, 0, 0}}},
                      {{"ammo", 10}, {"weapon", "pistol"}, {"offset", {0, 0, 0}}}})},
        {"shell", "AS_Granade", "AS_Granade"},
        {"shell", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.in.dump());
        EXPECT_EQ(Set(c.field, c.in), "");
        const Json got = Get(c.field);
        EXPECT_TRUE(Near(got, c.out)) << got.dump() << " != " << c.out.dump();
    }
    // The last target row wrote null, so the handle must be empty on the C++ side too, not merely
    // read back as null.
    EXPECT_EQ(gadget->target.get(), nullptr);
    Set("marker", "root/child");
    // Compares with the real component, since a matching path string alone would not prove that
    // the handle points to it.
    EXPECT_EQ(gadget->marker.get(), child->GetComponent<Marker>());
}

TEST_F(ReflectionTest, AWrongValueIsAnErrorAndKeepsTheOldValue) {
    struct Case {
        const char* field;
        Json in;
        const char* error;  // part of the error text
    };
    // Each row names only a fragment of the message. The integer rows separate two failures: 2.5
    // and the floating 1e12 are not accepted as integers, while 4294967296 (2 to the 32nd) is an
    // integer but does not fit an int. For arrays the message must give the index of the bad
    // element, here [1].
    const std::vector<Case> cases = {
        {"count", "five", "expected an integer"},
        {"count", 2.5, "expected an integer"},
        {"count", 1e12, "expected an integer"},
        {"count", 4294967296LL, "out of range"},
        {"count", nullptr, "expected an integer"},
        {"speed", "fast", "expected a number"},
        {"speed", nullptr, "expected a number"},
        {"armed", 2, "expected a boolean"},
        {"armed", "true", "expected a boolean"},
        {"label", 5, "expected a string"},
        {"mode", "Attack", "enumeration"},
        {"size", {1, 2, 3}, "2 numbers"},
        {"offset", {1, 2}, "3 numbers"},
        {"offset", {1, "a", 3}, "finite number"},
        {"offset", "1,2,3", "3 numbers"},
        {"facing", {0, 0}, "3 numbers"},
        {"tint", "#zzzzzz", "bad colour"},
        {"tint", "red", "bad colour"},
        {"tint", {1, 2}, "colour"},
        {"tint", {1, "x", 0}, "a number"},
        {"waves", {1, "x"}, "[1]"},
        {"waves", 5, "an array"},
        {"names", {"a", 1}, "[1]"},
        {"target", "no/such", "no entity at path 'no/such'"},
        {"target", 5, "an entity path"},
        {"marker", "root", "has no Marker"},
        {"loadout", 5, "an object"},
        {"loadouts", {{{"ammo", "x"}}}, "ammo"},
        {"shell", 3, "a template name"},
    };
    // Both handles are filled first, so a failed write that cleared them would show up as a change
    // from a path to null.
    gadget->target = Handle<Entity>(child);
    gadget->marker = Handle<Marker>(child->GetComponent<Marker>());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.in.dump());
        const Json before = Get(c.field);
        const std::string error = Set(c.field, c.in);
        EXPECT_NE(error.find(c.error), std::string::npos) << "error: '" << error << "'";
        // Exact equality rather than Near, because a refused write must leave the value untouched.
        EXPECT_EQ(Get(c.field), before);
    }
    // A record keeps the fields that were good and reports the bad one.
    const std::string error = Set("loadout", {{"ammo", "lots"}, {"weapon", "smg"}});
    EXPECT_NE(error.find("ammo"), std::string::npos);
    // Still the default, since the only earlier loadout row was refused as a whole.
    EXPECT_EQ(gadget->loadout.ammo, 10);
    EXPECT_EQ(gadget->loadout.weapon, "smg");
}

TEST_F(ReflectionTest, StaticsAreRegisteredAndReset) {
    const StaticFieldInfo* count = Types::FindStatic("Gadget", "sharedCount");
    const StaticFieldInfo* motto = Types::FindStatic("Gadget", "motto");
    ASSERT_NE(count, nullptr);
    ASSERT_NE(motto, nullptr);
    EXPECT_EQ(Types::FindStatic("Gadget", "count"), nullptr);  // instance fields are not statics
    EXPECT_EQ(count->get(), 3);
    // The static's setter follows the same convention as a field's: empty text for success,
    // otherwise an error with the value left alone.
    EXPECT_EQ(count->set(9), "");
    EXPECT_EQ(Gadget::sharedCount, 9);
    EXPECT_NE(count->set("nine"), "");
    EXPECT_EQ(Gadget::sharedCount, 9);
    // Written directly in C++, to show that the getter reads the live variable and not a stored
    // copy.
    Gadget::motto = "changed";
    EXPECT_EQ(motto->get(), "changed");
    // Restores both statics, whether they were changed through a descriptor or directly, and so
    // leaves them clean for other tests.
    Types::ResetStatics();
    EXPECT_EQ(Gadget::sharedCount, 3);
    EXPECT_EQ(Gadget::motto, "hold");
}

TEST_F(ReflectionTest, OperationsAreCalledByNameWithTheirArgumentConverted) {
    struct Case {
        const char* op;
        Arg arg;
        std::function<bool(const Gadget&)> check;
    };
    // Placed outside root so that it survives the rebuilding of root before each row, and the
    // handle stored in the table stays valid.
    Entity* other = world->CreateEntity("other");
    // Conversion never fails the call; it falls back to a value. 2.9 is cut to 2, text that is no
    // number and NaN give 0, floats beyond the int range stop at INT_MAX or INT_MIN, and an
    // unknown path gives a null entity. The root/child row captures this rather than child,
    // because child is replaced for each row.
    const std::vector<Case> cases = {
        {"Fire", {}, [](const Gadget& g) { return g.fired == 1; }},
        {"Fire", 5, [](const Gadget& g) { return g.fired == 1; }},  // an argument it does not take is dropped
        {"SetCount", 7, [](const Gadget& g) { return g.lastInt == 7; }},
        {"SetCount", 2.9f, [](const Gadget& g) { return g.lastInt == 2; }},
        {"SetCount", std::string("12"), [](const Gadget& g) { return g.lastInt == 12; }},
        {"SetCount", std::string("x"), [](const Gadget& g) { return g.lastInt == 0; }},
        {"SetCount", 1e20f, [](const Gadget& g) { return g.lastInt == INT_MAX; }},
        {"SetCount", -1e20f, [](const Gadget& g) { return g.lastInt == INT_MIN; }},
        {"SetCount", std::numeric_limits<float>::quiet_NaN(), [](const Gadget& g) { return g.lastInt == 0; }},
        {"SetSpeed", 0.25f, [](const Gadget& g) { return g.lastFloat == 0.25f; }},
        {"SetSpeed", 3, [](const Gadget& g) { return g.lastFloat == 3.0f; }},
        {"SetSpeed", std::string("1.5"), [](const Gadget& g) { return g.lastFloat == 1.5f; }},
        {"SetLabel", std::string("hi"), [](const Gadget& g) { return g.lastString == "hi"; }},
        {"SetLabel", 42, [](const Gadget& g) { return g.lastString == "42"; }},
        {"SetLabel", {}, [](const Gadget& g) { return g.lastString.empty(); }},
        {"Aim", std::string("root/child"), [this](const Gadget& g) { return g.lastEntity == child; }},
        {"Aim", Handle<Entity>(other), [other](const Gadget& g) { return g.lastEntity == other; }},
        {"Aim", std::string("nowhere"), [](const Gadget& g) { return g.lastEntity == nullptr; }},
        {"Arm", 1, [](const Gadget& g) { return g.lastBool; }},
        {"Arm", std::string("true"), [](const Gadget& g) { return g.lastBool; }},
        {"Arm", std::string("1"), [](const Gadget& g) { return g.lastBool; }},
        {"Arm", std::string("false"), [](const Gadget& g) { return !g.lastBool; }},
    };
    Entity* sentinel = world->CreateEntity("sentinel");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + "(" + ArgToString(c.arg) + ")");
        // A fresh gadget for each row, so that fired starts at 0 and both Fire rows can expect
        // exactly 1.
        world->DestroyImmediate(root);
        root = world->CreateEntity("root");
        child = world->CreateEntity("child", root);
        Gadget* g = root->AddComponent<Gadget>();
        // Values no call gives, so that a call that does nothing cannot pass.
        g->lastInt = -12345;
        g->lastFloat = -1;
        g->lastString = "unset";
        g->lastEntity = sentinel;
        // A bool has no spare value to serve as a marker, so it is flipped when the check would
        // already pass. For Arm("false") the initial false satisfies the check, so lastBool
        // becomes true and only a real call can bring it back.
        if (c.check(*g)) g->lastBool = !g->lastBool;
        ASSERT_FALSE(c.check(*g));
        EXPECT_TRUE(g->Call(c.op, c.arg));
        EXPECT_TRUE(c.check(*g));
    }
    EXPECT_EQ(Gadget::StaticType().FindOperation("SetCount")->arg, ArgKind::Int);
    EXPECT_EQ(Gadget::StaticType().FindOperation("Aim")->arg, ArgKind::Entity);
    // The fixture's gadget went away with the first root destroyed in the loop, so the pointer has
    // to be fetched again before use.
    gadget = root->GetComponent<Gadget>();
    EXPECT_FALSE(gadget->Call("Nope"));
    EXPECT_TRUE(Log::Contains("Gadget has no operation or routine named 'Nope'", LogLevel::Error));
}

TEST_F(ReflectionTest, RoutinesAreStartedByNameWithAnArgument) {
    EXPECT_TRUE(gadget->StartRoutine("Burst", 3).IsRunning());
    // The routine ran up to its first wait inside StartRoutine, before any frame passed.
    EXPECT_EQ(gadget->fired, 1);
    // Two frames bring the remaining shots and a third lets the loop end; the others are slack,
    // and show that the count stays at 3.
    Frames(5);
    EXPECT_EQ(gadget->fired, 3);
    EXPECT_EQ(world->RunningRoutineCount(), 0u);
}

TEST_F(ReflectionTest, TypedLookUpsTellTypesApartByRecordAndByCppType) {
    Entity* plain = world->CreateEntity("plain");
    Weapon* weapon = plain->AddComponent<Weapon>();
    Entity* quiet = world->CreateEntity("quiet", plain);
    // Its type record is the one inherited from Rifle, so the record alone cannot tell the two
    // apart; finding or ruling out a SilencedRifle takes the C++ type.
    auto* silenced = quiet->AddComponent<SilencedRifle>();
    Entity* scoped = world->CreateEntity("scoped", plain);
    RifleScope* scope = scoped->AddComponent<RifleScope>();
    Rifle* rifle = scoped->AddComponent<Rifle>();

    EXPECT_EQ(plain->GetComponent<Rifle>(), nullptr);  // a base is not a subclass
    EXPECT_EQ(plain->GetComponent<Weapon>(), weapon);
    EXPECT_EQ(quiet->GetComponent<Rifle>(), silenced);
    EXPECT_EQ(quiet->GetComponent<Weapon>(), silenced);
    EXPECT_EQ(quiet->GetComponent<SilencedRifle>(), silenced);
    EXPECT_EQ(scoped->GetComponent<SilencedRifle>(), nullptr);  // a plain rifle is not silenced
    EXPECT_EQ(scoped->GetComponent<Weapon>(), rifle);            // skips the scope before it
    EXPECT_EQ(scoped->GetComponent<vx::test::Aimable>(), scope);
    EXPECT_EQ(quiet->GetComponent<vx::test::Aimable>(), nullptr);
    EXPECT_EQ(scoped->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(plain->GetComponentInChildren<SilencedRifle>(), silenced);
    // The order is part of the check: the entity's own component comes first, then those of its
    // children in the order they were created.
    EXPECT_EQ(plain->GetComponentsInChildren<Weapon>(), (std::vector<Weapon*>{weapon, silenced, rifle}));
    EXPECT_EQ(plain->GetComponentsInChildren<Rifle>(), (std::vector<Rifle*>{silenced, rifle}));
    EXPECT_EQ(ComponentCast<Weapon>(nullptr), nullptr);
}

TEST_F(ReflectionTest, LookUpByTypeFindsSubclasses) {
    Entity* e = world->CreateEntity("gun");
    Rifle* rifle = e->AddComponent<Rifle>();
    const TypeInfo& weapon = Weapon::StaticType();
    // The look-up by descriptor and the look-up by template argument must agree, on one entity and
    // across the world.
    EXPECT_EQ(e->GetComponent(weapon), rifle);
    EXPECT_EQ(e->GetComponent<Weapon>(), rifle);
    EXPECT_EQ(world->FindComponentOfType(weapon), rifle);
    EXPECT_EQ(world->FindObjectOfType<Weapon>(), rifle);
    EXPECT_EQ(root->GetComponent(weapon), nullptr);

    Entity* plain = world->CreateEntity("plain");
    plain->AddComponent<Weapon>();
    EXPECT_EQ(plain->GetComponent(Rifle::StaticType()), nullptr);  // a base is not a subclass
    EXPECT_EQ(world->FindObjectsOfType<Weapon>().size(), 2u);

    const TypeInfo* found = Types::Find("Rifle");
    // Compares addresses: each type has a single descriptor, and finding it by name must give that
    // same object.
    ASSERT_EQ(found, &Rifle::StaticType());
    EXPECT_TRUE(found->IsA(weapon));
    EXPECT_TRUE(found->IsA(Behaviour::StaticType()));
    EXPECT_FALSE(weapon.IsA(*found));
    // Inherited members are reachable from the derived type, though Rifle's own description lists
    // neither.
    EXPECT_NE(found->FindField("damage"), nullptr);
    EXPECT_NE(found->FindOperation("Hit"), nullptr);
    std::vector<std::string> names;
    for (const FieldInfo* f : found->AllFields()) names.push_back(f->name);
    // Base fields come before derived ones. Neither Weapon nor Rifle lists enabled, so it comes
    // from further up the chain.
    EXPECT_EQ(names, (std::vector<std::string>{"enabled", "damage", "zoom"}));

    Component* made = world->CreateEntity("made")->AddComponent(*found);
    // The cast shows that creating from a descriptor alone builds a real Rifle, not just a
    // component labelled as one.
    EXPECT_NE(dynamic_cast<Rifle*>(made), nullptr);
}

TEST_F(ReflectionTest, SendReachesEveryBehaviourWithTheOperationEnabledOrNot) {
    Entity* e = world->CreateEntity("target");
    Weapon* a = e->AddComponent<Weapon>();
    Rifle* b = e->AddComponent<Rifle>();
    e->AddComponent<Gadget>();  // has no Hit: skipped
    b->SetEnabled(false);
    Weapon* below = world->CreateEntity("below", e)->AddComponent<Weapon>();
    // Drops whatever the setup logged, so that the final check covers the sends only.
    Log::ClearLines();

    world->Send(e, "Hit", 4);
    // The argument is converted for each receiver as in a direct call, so the text "6" arrives as
    // the integer 6.
    world->Send(e, "Hit", std::string("6"));
    EXPECT_EQ(a->hits, (std::vector<int>{4, 6}));
    EXPECT_EQ(b->hits, (std::vector<int>{4, 6}));
    EXPECT_TRUE(below->hits.empty());  // only the entity itself

    // Unlike Call, which logs an error for an unknown name, Send stays silent when nobody has the
    // operation or the entity is null.
    world->Send(e, "NobodyHasThis");
    world->Send(nullptr, "Hit", 1);
    EXPECT_TRUE(Log::Lines().empty());
}


TEST_F(ReflectionTest, ASecondTypeUnderATakenNameIsRefusedAndTheFirstStays) {
    // Shares only the name with the real descriptor. The clash is decided by which object is being
    // registered: a different one under a taken name throws, while the same one passes.
    TypeInfo impostor;
    impostor.name = "Rifle";
    EXPECT_THROW(Types::Register(impostor), std::logic_error);
    EXPECT_EQ(Types::Find("Rifle"), &Rifle::StaticType());
    // Registering the same descriptor again is not a clash (a type described once, seen twice).
    EXPECT_NO_THROW(Types::Register(Rifle::StaticType()));
    // Checked once more, since the repeated registration must not have displaced the entry either.
    EXPECT_EQ(Types::Find("Rifle"), &Rifle::StaticType());
}

}  // namespace
}  // namespace vx::test
