/*
 * Runs the data validation over whole folders and compares the issues it returns, in order, with
 * the file, entity path, component, field and message expected for each. The folders are the
 * shared test data, small ones written to a temporary directory, and the game's own data, which
 * must give no issues. Validation builds scenes and templates to find problems, yet it must leave
 * the world, the probe journal and the installed data path as they were.
 */
#include "engine/scene/Validation.h"
#include "support/SceneTestWorld.h"

namespace vx::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class SceneValidationTest : public SceneTest {
protected:
    // Keeps the order of the issues, so the exact list comparisons also check the order of
    // reporting within a file.
    static std::vector<DataIssue> InFile(const Validation::Result& r, const std::string& file) {
        std::vector<DataIssue> out;
        for (const DataIssue& i : r.issues)
            if (i.file == file) out.push_back(i);
        return out;
    }
};

TEST_F(SceneValidationTest, ReportsFileEntityComponentAndFieldOfEveryProblem) {
    const Validation::Result r = Validation::Run(TestDataDir());
    const std::string f = "scenes/Broken.json";
    // The order is not that of the entities: unknown names, templates and the layer come first for
    // the whole file, then the component values and references. That is why "Holder/Bad" shows up
    // again after "After".
    EXPECT_THAT(InFile(r, f), ElementsAreArray(std::vector<DataIssue>{
        {f, "Holder/Bad", "SceneProbe", "colour", "unknown field"},
        {f, "Holder/Bad", "NoSuchThing", "", "unknown component type"},
        {f, "Ghost", "", "template", "template 'Missing' not found (no prefabs/Missing.json)"},
        {f, "After", "", "layer", "expected an integer from 0 to 31, got 40"},
        {f, "Holder/Bad", "SceneProbe", "hp", "expected an integer, got \"many\""},
        {f, "Holder/Bad", "SceneProbe", "target", "no entity at path 'Nowhere/Thing'"},
        {f, "After", "SceneProbe", "spawn", "template 'NoTemplate' not found"},
    }));
    // A template's own problem is reported once, against the template file.
    EXPECT_THAT(InFile(r, "prefabs/BadPart.json"), ElementsAreArray(std::vector<DataIssue>{
        {"prefabs/BadPart.json", "BadPart", "SceneProbe", "hp", "expected an integer, got \"lots\""}}));
    EXPECT_THAT(InFile(r, "scenes/Templated.json"), IsEmpty());
    EXPECT_THAT(InFile(r, "prefabs/Soldier.json"), IsEmpty());
    EXPECT_THAT(InFile(r, "prefabs/Officer.json"), ElementsAreArray(std::vector<DataIssue>{
        {"prefabs/Officer.json", "Officer/Gun", "SceneProbe", "speed", "expected a number, got \"fast\""}}));
    const auto malformed = InFile(r, "scenes/Malformed.json");
    ASSERT_EQ(malformed.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The parser's own wording after the position is left open.
    EXPECT_EQ(malformed[0].message.rfind("parse error at line 5, column 3", 0), 0u);
    EXPECT_EQ(r.files, 12);  // 5 scenes, 6 templates, the build order
    // Building for validation runs no game code.
    EXPECT_THAT(SceneProbe::journal, IsEmpty());
    EXPECT_EQ(world->sceneRoots().size(), 0u);
}

TEST_F(SceneValidationTest, BuildOrderAndRegisteredCheckers) {
    temp.Write("build-order.json", R"(["Menu", "Menu", "Lost"])");
    temp.Write("scenes/Menu.json", R"({"entities": [], "extra": 1})");
    temp.Write("anims/Walk.json", "{}");
    Validation::Register("test animations", [](const std::string& dir, Validation::Result& r) {
        // A checker counts the files it reads itself. Without this the total below would be 2, the
        // scene and the build order, instead of 3.
        for (const std::string& file : Validation::JsonFilesIn(dir, "anims")) {
            ++r.files;
            r.Add({"anims/" + std::filesystem::path(file).filename().string(), "", "Clip", "", "checked"});
        }
    });
    const Validation::Result r = Validation::Run(temp.path());
    // Scene files are reported before the build order, and registered checkers come last.
    EXPECT_THAT(r.issues, ElementsAreArray(std::vector<DataIssue>{
        {"scenes/Menu.json", "", "", "extra", "unknown key"},
        {"build-order.json", "", "", "", "scene 'Menu' is listed twice"},
        {"build-order.json", "", "", "", "scene 'Lost' has no file scenes/Lost.json"},
        {"anims/Walk.json", "", "Clip", "", "checked"},
    }));
    EXPECT_EQ(r.files, 3);
    EXPECT_EQ(Paths::InstalledDataPath(), TestDataDir());  // restored afterwards
}

// Numbers the reader once took: beyond the float range (they became infinity) and places or
// sizes too large for physics.
TEST_F(SceneValidationTest, ReportsNumbersBeyondTheFloatRangeAndPhysicsLimits) {
    // The two limits differ: a scale of 1e38 still fits a float, whose maximum is about 3.4028e38,
    // but is far beyond 1000000. "Fine" holds the edges: exactly 1e6 is accepted, and so is 3.4e38
    // in a plain field. Its box of size 1e6 under a scale of 1e3 passes as well, so size and scale
    // are checked separately and not as a product.
    temp.Write("scenes/Far.json", R"({"entities": [
      {"name": "Building", "transform": {"scale": [8, 1e38, 8]},
       "components": [{"BoxCollider": {"size": [1, 2e6, 1]}}]},
      {"name": "Moon", "transform": {"position": [0, 0, -3e6], "euler": [0, 1e7, 0]},
       "components": [{"SphereCollider": {"radius": 5e6}}, {"SceneProbe": {"speed": 3.5e38, "offset": [0, 1e39, 0]}}]},
      {"name": "Pole", "components": [{"CapsuleCollider": {"height": 1e9, "center": [0, 0, 2e6]}}]},
      {"name": "Fine", "transform": {"position": [1e6, -1e6, 0], "scale": [1e3, 1, 1]},
       "components": [{"BoxCollider": {"size": [1e6, 1, 1]}}, {"SceneProbe": {"speed": 3.4e38}}]}
    ]})");
    const Validation::Result r = Validation::Run(temp.path());
    const std::string f = "scenes/Far.json";
    // The angle of 1e7 on "Moon" gives no issue, as the place and size limit does not cover
    // angles. A collider gives one issue at most here: "Pole" exceeds the limit in both height and
    // center, and the center is the one named.
    EXPECT_THAT(InFile(r, f), ElementsAreArray(std::vector<DataIssue>{
        {f, "Building", "", "transform.scale", "(8, 1e+38, 8) is beyond ±1000000"},
        {f, "Moon", "", "transform.position", "(0, 0, -3000000) is beyond ±1000000"},
        {f, "Moon", "SceneProbe", "offset", "1e+39 is beyond the float range"},
        {f, "Moon", "SceneProbe", "speed", "3.5e+38 is beyond the float range"},
        {f, "Building", "BoxCollider", "", "size (1, 2000000, 1) is beyond ±1000000"},
        {f, "Moon", "SphereCollider", "", "radius 5000000 is beyond ±1000000"},
        {f, "Pole", "CapsuleCollider", "", "center (0, 0, 2000000) is beyond ±1000000"},
    }));
}

TEST_F(SceneValidationTest, ReportsDuplicateKeysWithFileLineAndKey) {
    temp.Write("scenes/Twice.json", "{\"entities\": [\n  {\"name\": \"A\",\n   \"name\": \"B\"}\n],\n"
                                    "\"entities\": []}");
    temp.Write("prefabs/Crate.json", "{\"name\": \"Crate\", \"transform\": {\"position\": [0, 0, 0],\n"
                                     "  \"scale\": [1, 1, 1], \"position\": [1, 1, 1]}}");
    temp.Write("clips/Walk.json", "{\"length\": 1, \"len\\u0067th\": 2, \"channels\": []}");
    const Validation::Result r = Validation::Run(temp.path());
    // Picked by message, so other issues these small files may raise do not matter here.
    std::vector<DataIssue> duplicates;
    for (const DataIssue& i : r.issues)
        if (i.message.find("appears twice") != std::string::npos) duplicates.push_back(i);
    EXPECT_THAT(duplicates, ElementsAreArray(std::vector<DataIssue>{
        {"clips/Walk.json", "", "", "", "line 1: key 'length' appears twice in one object"},
        {"prefabs/Crate.json", "", "", "", "line 2: key 'position' appears twice in one object"},
        {"scenes/Twice.json", "", "", "", "line 3: key 'name' appears twice in one object"},
        {"scenes/Twice.json", "", "", "", "line 5: key 'entities' appears twice in one object"},
    }));
}

TEST_F(SceneValidationTest, TheGamesDataFolderIsValid) {
    const Validation::Result r = Validation::Run(VEXHOLD_DATA_DIR);
    // Compared as text so that a failure prints each issue in readable form.
    std::vector<std::string> texts;
    for (const DataIssue& i : r.issues) texts.push_back(i.Text());
    EXPECT_THAT(texts, IsEmpty());
    // A folder with nothing in it would also give no issues, so some files must really have been
    // read.
    EXPECT_GE(r.files, 2);
}

}  // namespace
}  // namespace vx::test
