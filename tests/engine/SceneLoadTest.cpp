/*
 * Loads scene files and checks both the entity tree that results and the exact errors logged. Good
 * scenes must come out with template values, overrides and references in place. A bad item costs
 * one error and falls back or is left out while the rest loads, whereas a file that cannot be read
 * as a scene is refused as a whole and leaves the running scene alone. The data lies in named
 * scene and template files or is written to temporary files by the test.
 */
#include <algorithm>

#include "support/SceneTestWorld.h"

namespace vx::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAreArray;

class SceneLoadTest : public SceneTest {};

TEST_F(SceneLoadTest, TemplatesWithOverridesAndReferencesResolvedAfterTheTreeIsBuilt) {
    ASSERT_TRUE(scenes->LoadSceneNow("Templated"));
    // The streamed part is evaluated only when the check fails, and then there is a first error to
    // show.
    EXPECT_TRUE(Errors().empty()) << Errors().front();
    Entity* alpha = world->FindPath("Alpha");
    Entity* bravo = world->FindPath("Bravo");
    ASSERT_TRUE(alpha && bravo);

    // Template values, then overrides on the root and by path inside the template.
    EXPECT_EQ(alpha->tag, "Enemy");
    EXPECT_EQ(Probe("Alpha")->hp, 50);
    // Alpha and Bravo use the same template, so the differing values show that an override stays
    // with its own instance.
    EXPECT_EQ(Probe("Bravo")->hp, 80);
    EXPECT_EQ(Probe("Alpha/Gun")->label, "alpha-gun");
    EXPECT_EQ(Probe("Bravo/Gun")->label, "gun");
    EXPECT_FALSE(world->FindPath("Alpha/Gun/Muzzle")->IsActiveSelf());
    EXPECT_TRUE(world->FindPath("Bravo/Gun/Muzzle")->IsActiveSelf());
    EXPECT_TRUE(Math::Approximately(alpha->transform().position(), Vec3(1, 0, 0)));
    EXPECT_TRUE(Math::Approximately(world->FindPath("Alpha/Gun/Muzzle")->transform().position(), Vec3(1, 0, 1)));
    EXPECT_FALSE(bravo->IsActiveSelf());

    // Paths inside a template are relative to that copy's root.
    EXPECT_EQ(Probe("Alpha")->target.get(), world->FindPath("Alpha/Gun"));
    EXPECT_EQ(Probe("Bravo")->target.get(), world->FindPath("Bravo/Gun"));
    EXPECT_EQ(Probe("Alpha/Gun")->peer.get(), Probe("Alpha"));
    EXPECT_EQ(Probe("Alpha")->stats.owner.get(), alpha);
    EXPECT_EQ(Probe("Alpha")->stats.level, 2);

    // Scene paths, forward ones included, and the instance's own extra parts.
    SceneProbe* watcher = Probe("Watcher");
    EXPECT_EQ(watcher->target.get(), world->FindPath("Alpha/Gun"));
    EXPECT_EQ(watcher->peer.get(), Probe("Bravo"));
    ASSERT_EQ(watcher->group.size(), 2u);
    EXPECT_EQ(watcher->group[1].get(), world->FindPath("Bravo/Gun/Muzzle"));
    // The order matters to the next line: it casts index 2 without a check, and GetComponent would
    // not do, as the template's probe could be found first.
    ASSERT_EQ(bravo->components().size(), 3u);  // transform, template's probe, the extra one
    EXPECT_EQ(static_cast<SceneProbe*>(bravo->components()[2].get())->target.get(), world->FindPath("Watcher"));
    EXPECT_NE(world->FindPath("Bravo/Hat"), nullptr);

    EXPECT_EQ(scenes->activeScene(), "Templated");
    EXPECT_EQ(scenes->activeBuildIndex(), 0);
}

TEST_F(SceneLoadTest, BadItemsAreSkippedWithOneErrorEachAndTheRestLoads) {
    ASSERT_TRUE(scenes->LoadSceneNow("Broken"));
    const std::string f = "scenes/Broken.json: ";
    // The list must match exactly, so an extra or repeated error fails too. Order is left open
    // because it does not follow the file: 'After' is named between two errors of 'Holder/Bad'.
    EXPECT_THAT(Errors(), UnorderedElementsAreArray({
        f + "entity 'Holder/Bad', component 'SceneProbe', field 'colour': unknown field",
        f + "entity 'Holder/Bad', component 'NoSuchThing': unknown component type",
        f + "entity 'Ghost', field 'template': template 'Missing' not found (no prefabs/Missing.json)",
        f + "entity 'After', field 'layer': expected an integer from 0 to 31, got 40",
        f + "entity 'Holder/Bad', component 'SceneProbe', field 'hp': expected an integer, got \"many\"",
        f + "entity 'Holder/Bad', component 'SceneProbe', field 'target': no entity at path 'Nowhere/Thing'",
        f + "entity 'After', component 'SceneProbe', field 'spawn': template 'NoTemplate' not found",
    }));
    EXPECT_EQ(Probe("Good")->hp, 7);
    SceneProbe* bad = Probe("Holder/Bad");
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->label, "bad");
    // The bad hp does not spoil its neighbours: label and speed are read, while hp keeps its
    // default of 100.
    EXPECT_EQ(bad->speed, 3);
    EXPECT_EQ(bad->hp, 100);
    EXPECT_FALSE(bad->target);
    // The transform and the probe; the unknown component type leaves no placeholder.
    EXPECT_EQ(world->FindPath("Holder/Bad")->components().size(), 2u);
    EXPECT_EQ(world->FindPath("Ghost"), nullptr);
    // 40 is out of range and is dropped, not clamped to 31.
    EXPECT_EQ(world->FindPath("After")->layer, 0);
    EXPECT_EQ(Probe("After")->label, "after");
    Frames(2);  // and it runs
    EXPECT_THAT(SceneProbe::journal, ::testing::Contains("after.start"));
}

TEST_F(SceneLoadTest, TemplateProblemsAreNamedInTheTemplateFileAndCyclesEnd) {
    ASSERT_TRUE(scenes->LoadSceneNow("TemplateProblems"));
    EXPECT_THAT(Errors(), UnorderedElementsAreArray({
        // Two copies of the same broken template: one error.
        std::string("prefabs/BadPart.json: entity 'BadPart', component 'SceneProbe', field 'hp': expected an integer, got \"lots\""),
        std::string("prefabs/LoopB.json: entity 'LoopB/LoopA', field 'template': template 'LoopA' includes itself (LoopA -> LoopB -> LoopA)"),
        std::string("prefabs/Loop.json: entity 'Loop/Loop', field 'template': template 'Loop' includes itself (Loop -> Loop)"),
        std::string("scenes/TemplateProblems.json: entity 'S', field 'overrides': no entity 'Gun/Nope' in template 'Soldier'"),
        std::string("scenes/TemplateProblems.json: entity 'S/Gun', component 'Spinner': unknown component type"),
    }));
    EXPECT_EQ(Probe("P2")->label, "part");
    EXPECT_NE(world->FindPath("LoopA/LoopB"), nullptr);
    // The chain is cut where LoopA would come up a second time: LoopB is built inside LoopA, but
    // without that child.
    EXPECT_TRUE(world->FindPath("LoopA/LoopB")->children().empty());
    EXPECT_NE(world->FindPath("Fine"), nullptr);
}

TEST_F(SceneLoadTest, UnreadableScenesAreNamedAndTheCurrentSceneKeepsRunning) {
    // Builds 70 entities, one inside the other. As JSON that is 2 levels for the outer object and
    // array and 2 more for each entity, 142 in all. This stays under the parser's 256, so it is
    // the builder's limit of 64 that is hit.
    std::string deepEntities = R"({"entities": [)";
    for (int i = 0; i < 70; ++i) deepEntities += R"({"name": "n", "children": [)";
    for (int i = 0; i < 70; ++i) deepEntities += "]}";
    deepEntities += "]}";
    struct Case {
        std::string file;
        std::string error;
    };
    // The positions can be counted from the text: the 257th bracket is the first one past 256
    // levels, and 1e999 starts at column 25 of the second line.
    const std::vector<Case> cases = {
        {TestDataDir() + "/scenes/Malformed.json",
         "scene 'Malformed' could not be loaded: scenes/Malformed.json: parse error at line 5, column 3: syntax error"},
        {temp.Write("Deep.json", std::string(300, '[') + std::string(300, ']')),
         "nesting deeper than 256 levels at line 1, column 257"},
        {temp.Write("Huge.json", "{\"entities\": [\n {\"name\": \"x\", \"layer\": 1e999}]}"),
         "number too large (1e999) at line 2, column 25"},
        {temp.Write("Empty.json", ""), "parse error at line 1, column 1"},
        {"Nope", "scene 'Nope' does not exist (no file scenes/Nope.json)"},
    };
    ASSERT_TRUE(scenes->LoadSceneNow("Second"));
    for (const Case& c : cases) {
        Log::ClearLines();
        // All three ways of loading must refuse the file at once and log one error each, hence the
        // 3 below.
        EXPECT_FALSE(scenes->LoadSceneNow(c.file));
        EXPECT_FALSE(scenes->LoadScene(c.file));
        EXPECT_TRUE(scenes->LoadSceneAsync(c.file)->failed);
        ASSERT_EQ(Errors().size(), 3u) << c.file;
        EXPECT_THAT(Errors()[0], HasSubstr(c.error));
        // Gives a load that was queued in spite of the error the chance to happen, which would
        // replace "Second".
        Frames(1);
        EXPECT_EQ(scenes->activeScene(), "Second");
        EXPECT_NE(world->FindPath("Second"), nullptr);
    }

    // Too deep for the builder but fine JSON: the part within reach loads.
    Log::ClearLines();
    ASSERT_TRUE(scenes->LoadSceneNow(temp.Write("DeepEntities.json", deepEntities)));
    EXPECT_THAT(Errors(), ElementsAre(HasSubstr("nested deeper than 64 levels")));
    // Finds the outermost of the nested entities, which all share the name "n".
    EXPECT_NE(world->FindPath("n"), nullptr);

    Log::ClearLines();
    ASSERT_TRUE(scenes->LoadSceneNow(temp.Write("Numbers.json", R"({"entities": [{"name": "x", "layer": 18446744073709551615,
        "components": [{"SceneProbe": {"hp": 18446744073709551615, "speed": 1e300, "list": [1, 99999999999999999999]}}]}]})")));
    // One error each for layer, hp, speed and list. Unlike 1e999 above, these numbers get through
    // the parser, so they are refused field by field and the scene still loads.
    EXPECT_EQ(Errors().size(), 4u);  // 1e300 is beyond the float range: it keeps its default
    EXPECT_EQ(Probe("x")->hp, 100);
    EXPECT_EQ(Probe("x")->speed, 1);
    // One element out of range rejects the whole list, so the valid 1 before it is not kept
    // either.
    EXPECT_TRUE(Probe("x")->list.empty());
}

}  // namespace
}  // namespace vx::test
