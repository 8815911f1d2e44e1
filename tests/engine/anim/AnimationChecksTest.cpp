/*
 * Runs the data validation over a folder holding one good controller, one broken controller and
 * one bad clip, and checks which files its issues name.
 */
#include <gtest/gtest.h>

#include "engine/scene/Validation.h"
#include "support/ScratchFolder.h"

namespace vx::test {
namespace {

// The data validation covers animator controllers and clips as well as scenes.
TEST(AnimationChecksTest, ValidationReportsBadAnimationFilesByFile) {
    ScratchFolder data;
    data.Write("animators/Good.json",
               R"({"parameters": [{"name": "go", "type": "trigger"}], "states": [{"name": "Idle", "length": 1}]})");
    // The array and the outer object are never closed, so this one fails in parsing, while the
    // clip below parses and fails on a field's type.
    data.Write("animators/Broken.json", R"({"states": [ {"name": "Idle", "length": 1} )");
    data.Write("clips/Bad.json", R"({"length": "long"})");
    const Validation::Result result = Validation::Run(data.path());
    std::vector<std::string> files;
    for (const DataIssue& issue : result.issues) files.push_back(issue.file);
    EXPECT_NE(std::find(files.begin(), files.end(), "animators/Broken.json"), files.end());
    EXPECT_NE(std::find(files.begin(), files.end(), "clips/Bad.json"), files.end());
    // Without this check a validation that reported every file would pass too.
    EXPECT_EQ(std::find(files.begin(), files.end(), "animators/Good.json"), files.end());
}

}  // namespace
}  // namespace vx::test
