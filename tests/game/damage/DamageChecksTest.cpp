/*
 * Writes a small data folder with prefabs, one level and a build order, runs Validation over it
 * and compares the issues found for damage components. Nothing is spawned or shot; the checks work
 * on the data files alone. The level mixes sound and broken entities, so the test also shows what
 * must not be reported.
 */
#include <gmock/gmock.h>

#include "engine/scene/Validation.h"
#include "support/SceneTestWorld.h"

namespace vx::test {
namespace {

using ::testing::UnorderedElementsAreArray;

class DamageChecksTest : public SceneTest {
protected:
    // Keeps issues whose component is DamageManager or begins with "Hit_", so complaints of other
    // checks about this sparse data cannot upset the comparison.
    std::vector<DataIssue> DamageIssues(const Validation::Result& r) const {
        std::vector<DataIssue> out;
        for (const DataIssue& i : r.issues)
            if (i.component == "DamageManager" || i.component.rfind("Hit_", 0) == 0) out.push_back(i);
        return out;
    }
};

TEST_F(DamageChecksTest, SoldiersThatCanNeverDieAndReceiversWithoutADamageStateAreReported) {
    temp.Write("prefabs/Corpse.json", R"({"name": "Corpse"})");
    // The "." stands for the root of the template. In Lost that root has a DamageManager and Body
    // passes; in Figure it has none and Body is reported. Head names no root at all, so it is
    // reported even inside a soldier.
    temp.Write("prefabs/Soldier.json", R"({"name": "Soldier", "components": [{"DamageManager": {}}],
        "children": [{"name": "Body", "components": [{"Hit_Body": {"RootObject": "."}}]},
                     {"name": "Head", "components": [{"Hit_Head": {}}]}]})");
    // A part on its own is no soldier; used where there is no damage state, its receivers are.
    temp.Write("prefabs/Figure.json", R"({"name": "Figure", "children": [
        {"name": "Body", "components": [{"Hit_Body": {"RootObject": "."}}]}]})");
    temp.Write("scenes/Level9.json", R"({"entities": [
        {"name": "Good", "components": [{"DamageManager": {"deadbody": ["Corpse"]}}],
         "children": [{"name": "Body", "components": [{"Hit_Body": {"RootObject": "Good"}}]}]},
        {"template": "Soldier", "name": "Lost"},
        {"name": "Figure", "template": "Figure"},
        {"name": "Stray", "children": [{"name": "Head", "components": [{"Hit_Head": {"RootObject": "Stray"}}]}]},
        {"name": "Board", "components": [{"Hit_Board": {}}]}
    ]})");
    temp.Write("build-order.json", R"(["Level9"])");
    const Validation::Result r = Validation::Run(temp.path());
    const std::string never = "no corpse variants: this soldier can never die, so its level can never be won";
    const std::string noState = "its root object has no DamageManager, so its hits do nothing";
    // The match is exact apart from order, so Good, Lost/Body and Board must raise nothing, nor
    // may the prefab files on their own.
    EXPECT_THAT(DamageIssues(r), UnorderedElementsAreArray(std::vector<DataIssue>{
                                     {"scenes/Level9.json", "Lost", "DamageManager", "deadbody", never},
                                     {"scenes/Level9.json", "Lost/Head", "Hit_Head", "RootObject", noState},
                                     {"scenes/Level9.json", "Stray/Head", "Hit_Head", "RootObject", noState},
                                     {"scenes/Level9.json", "Figure/Body", "Hit_Body", "RootObject", noState},
                                 }));
}

}  // namespace
}  // namespace vx::test
