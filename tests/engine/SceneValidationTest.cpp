#include "engine/scene/Validation.h"
#include "support/SceneTestWorld.h"

namespace vx::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class SceneValidationTest : public SceneTest {
protected:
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
        for (const std::string& file : Validation::JsonFilesIn(dir, "anims")) {
            ++r.files;
            r.Add({"anims/" + std::filesystem::path(file).filename().string(), "", "Clip", "", "checked"});
        }
    });
    const Validation::Result r = Validation::Run(temp.path());
    EXPECT_THAT(r.issues, ElementsAreArray(std::vector<DataIssue>{
        {"scenes/Menu.json", "", "", "extra", "unknown key"},
        {"build-order.json", "", "", "", "scene 'Menu' is listed twice"},
        {"build-order.json", "", "", "", "scene 'Lost' has no file scenes/Lost.json"},
        {"anims/Walk.json", "", "Clip", "", "checked"},
    }));
    EXPECT_EQ(r.files, 3);
    EXPECT_EQ(Paths::InstalledDataPath(), TestDataDir());  // restored afterwards
}

TEST_F(SceneValidationTest, TheGamesDataFolderIsValid) {
    const Validation::Result r = Validation::Run(VEXHOLD_DATA_DIR);
    std::vector<std::string> texts;
    for (const DataIssue& i : r.issues) texts.push_back(i.Text());
    EXPECT_THAT(texts, IsEmpty());
    EXPECT_GE(r.files, 2);
}

}  // namespace
}  // namespace vx::test
