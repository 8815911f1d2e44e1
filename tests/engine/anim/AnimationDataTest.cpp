/*
 * Checks how faulty controller and clip files are treated on two paths. The validators take a file
 * path and return a list of error texts, which the tests join and search for the expected wording.
 * At run time the same kinds of fault go to the log as errors, and the Animator or AnimationSystem
 * carries on with whatever was usable. Files are written through the fixture's helpers, so both
 * paths read from the test's own data folder.
 */
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimTestData.h"

namespace vx::test {
namespace {

// Adds nothing to the fixture; it gives these tests their own suite name.
class AnimationDataTest : public AnimDataTest {};

// One string can be searched for a message wherever it stands in the list. It is empty just when
// there are no errors, so comparing it with "" also prints the unexpected errors when a test
// fails.
std::string Joined(const std::vector<std::string>& errors) {
    std::string all;
    for (const std::string& e : errors) all += e + "\n";
    return all;
}

TEST_F(AnimationDataTest, GoodFilesHaveNoErrors) {
    EXPECT_EQ(Joined(ValidateAnimatorFile(Controller("Soldier", kSoldierController))), "");
    EXPECT_EQ(Joined(ValidateClipFile(Clip("Recoil", R"({"length": 0.5, "wrapMode": "pingPong", "channels": [
        {"path": "Gun/Bolt", "property": "localEulerAngles", "keys": [{"t": 0, "value": [0, 0, 0]}, {"t": 0.5, "value": [10, 0, 0]}]},
        {"path": "", "property": "active", "keys": [{"t": 0.25, "value": false}]}]})"))),
              "");
}

// Each bad controller gives an error naming the file, the item and the field.
TEST_F(AnimationDataTest, ControllerErrorsNameTheItemAndField) {
    // Two valid states to splice into rows that test something else. The raw strings around it
    // must supply the outer braces and the commas.
    const std::string states = R"("states": [{"name": "A"}, {"name": "B"}])";
    struct Case {
        std::string json;
        // A part of the joined errors, not the whole text, so a row does not fail if its fault
        // causes further errors.
        std::string expected;
    };
    // The wording shows how an item is identified: a state by its name, or by its index from 0
    // when the name is missing ("state 0"), and a transition by its index and both ends
    // ("transition 0 (A -> C)").
    const std::vector<Case> cases = {
        {"[]", "expected an object"},
        {"{}", "states: missing"},
        {R"({"states": []})", "states: no state is declared"},
        {R"({"states": [{"name": "A", "length": 0}]})", "state 'A': length: 0 is not above 0"},
        {R"({"states": [{"name": "A", "length": "long"}]})", "state 'A': length: expected a number"},
        {R"({"states": [{"name": "A", "speed": -1}]})", "state 'A': speed: -1 is not at least 0"},
        {R"({"states": [{"name": "A", "loop": 1}]})", "state 'A': loop: expected true or false"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "state 'A': name: declared twice"},
        {R"({"states": [{"name": "*"}]})", "state '*': name: must be a name"},
        {R"({"states": [{"length": 1}]})", "state 0: name: missing"},
        {R"({"states": [{"name": "A", "lenght": 1}]})", "state 'A': unknown key 'lenght'"},
        {R"({"defaultState": "C", )" + states + "}", "defaultState: no state 'C'"},
        {R"({"parameters": [{"name": "p", "type": "double"}], )" + states + "}", "parameter 'p': type: 'double' is none of"},
        {R"({"parameters": [{"name": "p", "type": "int", "default": 1.5}], )" + states + "}", "parameter 'p': default: expected an integer"},
        {R"({"parameters": [{"name": "p", "type": "trigger", "default": true}], )" + states + "}", "parameter 'p': default: a trigger has no default"},
        {R"({"parameters": [{"name": "p", "type": "bool"}, {"name": "p", "type": "int"}], )" + states + "}", "parameter 'p': name: declared twice"},
        {R"({)" + states + R"(, "transitions": [{"from": "A", "to": "C", "exitTime": 1}]})", "transition 0 (A -> C): to: no state 'C'"},
        {R"({)" + states + R"(, "transitions": [{"from": "Z", "to": "B", "exitTime": 1}]})", "transition 0 (Z -> B): from: no state 'Z'"},
        {R"({)" + states + R"(, "transitions": [{"from": "A", "to": "B"}]})", "transition 0 (A -> B): needs a condition or an exit time"},
        {R"({)" + states + R"(, "transitions": [{"from": "A", "to": "B", "exitTime": -0.5}]})", "exitTime: -0.5 is not at least 0"},
        {R"({)" + states + R"(, "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "q"}]}]})", "condition 0: parameter: 'q' is not declared"},
        {R"({"parameters": [{"name": "n", "type": "int"}], )" + states + R"(, "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "n", "mode": "true"}]}]})",
         "condition 0: mode: 'true' does not fit parameter 'n'"},
        {R"({"parameters": [{"name": "n", "type": "int"}], )" + states + R"(, "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "n", "mode": "equals", "value": 2.5}]}]})",
         "condition 0: value: expected an integer"},
        {R"({"parameters": [{"name": "f", "type": "float"}], )" + states + R"(, "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "f", "mode": "less"}]}]})",
         "condition 0: value: missing"},
        {R"({"parameters": [{"name": "b", "type": "bool"}], )" + states + R"(, "transitions": [{"from": "A", "to": "B", "toSelf": true, "conditions": [{"parameter": "b", "mode": "false"}]}]})",
         "toSelf: only transitions from \"*\" take it"},
        {R"({)" + states + R"(, "transitions": [{"from": "A", "to": "B", "exitTime": 1, "blend": 0.2}]})", "unknown key 'blend'"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // A separate file for each row, so the path looked for below can only come from this row's
        // errors.
        const std::string path = Controller("Bad" + std::to_string(i), cases[i].json);
        const std::vector<std::string> errors = ValidateAnimatorFile(path);
        const std::string all = Joined(errors);
        EXPECT_NE(all.find(cases[i].expected), std::string::npos) << cases[i].json << "\n gave:\n" << all;
        EXPECT_NE(all.find(path), std::string::npos) << all;
    }
}

TEST_F(AnimationDataTest, ClipErrorsNameTheChannelAndField) {
    // Wraps the text in a clip of length 1, which is why a key at t 2 counts as past the end. The
    // text may hold several channel objects separated by commas, as the row with the repeated path
    // and property does.
    const auto channel = [](const std::string& body) { return R"({"length": 1, "channels": [)" + body + "]}"; };
    struct Case {
        std::string json;
        std::string expected;
    };
    // The limits differ from those of a state: a clip's length is refused below 0, a state's
    // already at 0. A channel must have a path, but the path may be empty, as the "active" channel
    // in the good clip shows.
    const std::vector<Case> cases = {
        {"5", "expected an object"},
        {R"({"channels": []})", "length: missing"},
        {R"({"length": -1, "channels": []})", "length: -1 is not at least 0"},
        {R"({"length": 1})", "channels: missing"},
        {R"({"length": 1, "wrapMode": "bounce", "channels": []})", "wrapMode: 'bounce' is none of"},
        {channel(R"({"path": "A", "property": "color", "keys": [{"t": 0, "value": [1, 1, 1]}]})"),
         "channel 0 (A color): property: 'color' is none of"},
        {channel(R"({"property": "localScale", "keys": [{"t": 0, "value": [1, 1, 1]}]})"), "channel 0: path: missing"},
        {channel(R"({"path": "/A", "property": "localScale", "keys": [{"t": 0, "value": [1, 1, 1]}]})"), "path: names joined by single"},
        {channel(R"({"path": "A", "property": "localScale", "keys": []})"), "channel 0 (A localScale): keys: expected a non-empty array"},
        {channel(R"({"path": "A", "property": "localScale", "keys": [{"t": 0, "value": [1, 1]}]})"),
         "channel 0 (A localScale): key 0: value: expected an array of 3 numbers"},
        {channel(R"({"path": "A", "property": "active", "keys": [{"t": 0, "value": 1}]})"), "key 0: value: expected true or false"},
        {channel(R"({"path": "A", "property": "localScale", "keys": [{"t": 2, "value": [1, 1, 1]}]})"), "key 0: t: 2 is past the clip's length 1"},
        {channel(R"({"path": "A", "property": "localScale", "keys": [{"t": 0.5, "value": [1, 1, 1]}, {"t": 0.2, "value": [1, 1, 1]}]})"),
         "key 1: t: keys must be in time order"},
        {channel(R"({"path": "A", "property": "localScale", "keys": [{"value": [1, 1, 1]}]})"), "key 0: t: missing"},
        {channel(R"({"path": "A", "property": "localScale", "keys": [{"t": 0, "value": [1, 1, 1]}]}, {"path": "A", "property": "localScale", "keys": [{"t": 0, "value": [1, 1, 1]}]})"),
         "channel 1 (A localScale): the same path and property as an earlier channel"},
        {channel(R"({"path": "A", "property": "localScale", "curve": "x", "keys": [{"t": 0, "value": [1, 1, 1]}]})"), "unknown key 'curve'"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string path = Clip("Bad" + std::to_string(i), cases[i].json);
        const std::string all = Joined(ValidateClipFile(path));
        EXPECT_NE(all.find(cases[i].expected), std::string::npos) << cases[i].json << "\n gave:\n" << all;
        // The error must carry the path just as the helper returned it, so that a message read on
        // its own still leads to the file.
        EXPECT_NE(all.find(path), std::string::npos) << all;
    }
}

TEST_F(AnimationDataTest, FilesThatAreNotJsonGiveOneError) {
    // The third text needs its explicit length, because its leading NUL would otherwise make it
    // empty. The 5000 open brackets take the parser through deep nesting before the text runs out.
    const std::vector<std::string> texts = {"", "{", std::string("\x00\xff\x10", 3), std::string(5000, '['),
                                            "{\"states\": [" + std::string(200, '{')};
    for (size_t i = 0; i < texts.size(); ++i) {
        // Exactly one error means that checking stops once parsing has failed; going on to the
        // fields would add complaints such as a missing "states".
        EXPECT_EQ(ValidateAnimatorFile(Controller("Broken" + std::to_string(i), texts[i])).size(), 1u) << i;
        EXPECT_EQ(ValidateClipFile(Clip("Broken" + std::to_string(i), texts[i])).size(), 1u) << i;
    }
    // No file was written under this name: a file that cannot be read is also reported as one
    // error, not as an empty and therefore good result.
    EXPECT_EQ(ValidateClipFile(folder / "clips/none.json").size(), 1u);
}

TEST_F(AnimationDataTest, AtRunTimeABadItemIsSkippedAndTheRestWorks) {
    // Each list mixes faulty items with usable ones. State A keeps its place despite its length of
    // -2, and the only transition that can work is the last, from A to B on "go".
    Controller("Partly", R"({
      "parameters": [{"name": "go", "type": "trigger"}, {"name": "odd", "type": "quaternion"}],
      "states": [{"name": "A", "length": -2}, {"name": "B"}, {"name": "C", "speed": "fast"}],
      "transitions": [
        {"from": "A", "to": "Nowhere", "exitTime": 0},
        {"from": "A", "to": "C", "conditions": [{"parameter": "odd", "mode": "true"}]},
        {"from": "A", "to": "B", "conditions": [{"parameter": "go"}]}
      ]})");
    auto* a = world->CreateEntity("x")->AddComponent<Animator>();
    a->controller = "Partly";
    // No frame has run yet, so the controller must already be in effect when the state is asked
    // for. With no defaultState given, the first state listed is the starting one.
    EXPECT_TRUE(a->IsInState("A"));
    EXPECT_TRUE(Log::Contains("state 'A': length", LogLevel::Error));
    EXPECT_TRUE(Log::Contains("to: no state 'Nowhere'", LogLevel::Error));
    EXPECT_TRUE(Log::Contains("parameter 'odd': type", LogLevel::Error));
    Frames(60);
    // The first frame shows the state's start without advancing it, so 60 frames move the time by
    // 59 steps of 1/60 s.
    EXPECT_NEAR(a->normalizedTime(), 59 / 60.0f, 1e-4);  // the bad length fell back to 1 s
    // If kept, the transition to "Nowhere" could have fired early on, as its exit time is 0. The
    // one to C must go as a whole: without its "odd" condition it would have nothing left to wait
    // for.
    EXPECT_TRUE(a->IsInState("A"));  // neither broken transition fired
    a->SetTrigger("go");
    Frames(1);
    EXPECT_TRUE(a->IsInState("B"));
    // A parameter of unknown type is left out altogether, not given some other type.
    EXPECT_FALSE(a->HasParameter("odd"));
}

TEST_F(AnimationDataTest, ABadClipKeepsItsGoodChannels) {
    // The faults sit at two levels: in the first channel only the key at t 5 is bad, past the
    // length of 1, while the second channel has an unknown property and is of no use at all.
    Clip("Partly", R"({"length": 1, "wrapMode": "loop", "channels": [
        {"path": "Gun", "property": "localPosition", "keys": [{"t": 0, "value": [2, 0, 0]}, {"t": 5, "value": [9, 9, 9]}]},
        {"path": "Gun", "property": "glow", "keys": [{"t": 0, "value": [1, 1, 1]}]}]})");
    auto clip = world->GetSystem<AnimationSystem>().Clip("Partly");
    // The lines below dereference the clip, so the test has to stop here if it is null.
    ASSERT_NE(clip, nullptr);
    // A bad key costs only that key, an unknown property the whole channel.
    ASSERT_EQ(clip->channels.size(), 1u);
    EXPECT_EQ(clip->channels[0].keys.size(), 1u);  // the key past the end was dropped
    EXPECT_EQ(clip->wrapMode, WrapMode::Loop);
    EXPECT_TRUE(Log::Contains("property: 'glow'", LogLevel::Error));
}

TEST_F(AnimationDataTest, NamesThatLeaveTheDataFolderAreRefused) {
    // This file exists one level above animators/ and holds a usable controller. A null result for
    // "../secret" therefore comes from refusing the name, not from failing to find or read a file.
    folder.Write("secret.json", R"({"states": [{"name": "A"}]})");
    auto& system = world->GetSystem<AnimationSystem>();
    EXPECT_EQ(system.Controller("../secret"), nullptr);
    EXPECT_EQ(system.Clip("../secret"), nullptr);
    // An absolute path has no ".." in it, so it needs a case of its own.
    EXPECT_EQ(system.Controller("/etc/passwd"), nullptr);
    // The message shows that the name itself was the reason for a refusal.
    EXPECT_TRUE(Log::Contains("is not a file name", LogLevel::Error));
}

}  // namespace
}  // namespace vx::test
