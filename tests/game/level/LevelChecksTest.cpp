// --validate on level scenes whose target list or area list does not fit the route.
#include <gmock/gmock.h>

#include "engine/scene/Validation.h"
#include "support/SceneTestWorld.h"

namespace vx::test {
namespace {

// One scene variant for the parameterised test below. The targets and areas fields are JSON array
// text that is pasted into the scene unparsed, so each must be a complete array such as "[3, 2]".
// An empty expected list means that no issue on either list may be reported.
struct BadLevel {
    const char* what;
    const char* targets;
    const char* areas;
    std::vector<DataIssue> expected;
};

class LevelChecksTest : public SceneTest, public ::testing::WithParamInterface<BadLevel> {};

TEST_P(LevelChecksTest, ReportsTheSceneEntityAndField) {
    const BadLevel& c = GetParam();
    temp.Write("scenes/Level7.json", std::string(R"({"entities": [
        {"name": "GameManager", "components": [{"GameManager": {"mainHelicopter": "Heli", "allTargetsList": )") +
                                         c.targets + R"(}}]},
        {"name": "Heli", "components": [{"HelicopterManager": {"totalAreas": )" + c.areas + R"(}}]},
        {"name": "Areas", "children": [{"name": "Area1"}, {"name": "Area2"}]}
    ]})");
    temp.Write("build-order.json", R"(["Level7"])");
    const Validation::Result r = Validation::Run(temp.path());
    std::vector<DataIssue> ours;
    // The search limited to position 0 is a prefix test, so a field that carries more text after
    // "totalAreas" still counts. Issues on other fields are dropped, because so sparse a scene may
    // raise some that are not under test.
    for (const DataIssue& i : r.issues)
        if (i.field == "allTargetsList" || i.field.rfind("totalAreas", 0) == 0) ours.push_back(i);
    EXPECT_THAT(ours, ::testing::IsSupersetOf(c.expected)) << c.what;
    // Everything is a superset of an empty list, so the check above cannot fail for the fitting
    // cases; they need this one.
    if (c.expected.empty()) {
        EXPECT_THAT(ours, ::testing::IsEmpty()) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelChecksTest,
    ::testing::Values(
        BadLevel{"fits", "[3, 2]", R"(["Areas/Area1", "Areas/Area2"])", {}},
        BadLevel{"more targets than areas are harmless", "[3, 2, 4]", R"(["Areas/Area1", "Areas/Area2"])", {}},
        BadLevel{"one target for two areas",
                 "[3]",
                 R"(["Areas/Area1", "Areas/Area2"])",
                 {{"scenes/Level7.json", "GameManager", "GameManager", "allTargetsList",
                   "1 targets for 2 areas: every area needs its number of kills"}}},
        BadLevel{"no targets at all",
                 "[]",
                 R"(["Areas/Area1"])",
                 {{"scenes/Level7.json", "GameManager", "GameManager", "allTargetsList",
                   "0 targets for 1 areas: every area needs its number of kills"}}}));

// The target list has two counts for two areas, so the lengths agree and only the path to Area9,
// which the scene does not create, is at fault. The exact field suffix and message are left open.
TEST_F(SceneTest, AnAreaNamingAMissingObjectIsReportedOnTheRoute) {
    temp.Write("scenes/Level7.json", R"({"entities": [
        {"name": "GameManager", "components": [{"GameManager": {"mainHelicopter": "Heli", "allTargetsList": [3, 2]}}]},
        {"name": "Heli", "components": [{"HelicopterManager": {"totalAreas": ["Areas/Area1", "Areas/Area9"]}}]},
        {"name": "Areas", "children": [{"name": "Area1"}]}
    ]})");
    temp.Write("build-order.json", R"(["Level7"])");
    const Validation::Result r = Validation::Run(temp.path());
    bool named = false;
    for (const DataIssue& i : r.issues)
        if (i.file == "scenes/Level7.json" && i.entity == "Heli" && i.component == "HelicopterManager" &&
            i.field.rfind("totalAreas", 0) == 0)
            named = true;
    EXPECT_TRUE(named) << "issues: " << r.issues.size();
}

}  // namespace
}  // namespace vx::test
