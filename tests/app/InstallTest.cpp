// The program installed into a prefix, as the package lays it out, runs from there alone.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

#include "engine/Value.h"
#include "support/RunBinary.h"
#include "support/SceneTestWorld.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

TEST(InstallTest, InstalledAndRelocatedCopiesRunFromTheirOwnData) {
    TempDir temp;
    const std::string prefix = temp.path() + "/usr";
    const Outcome install = RunShell("cmake --install " + std::string(VEXHOLD_BUILD_DIR) + " --prefix " + prefix);
    ASSERT_EQ(install.code, 0) << install.out;
    for (const char* file : {"bin/vexhold", "share/vexhold/build-order.json", "share/vexhold/scenes/Level1.json",
                             "share/doc/vexhold/vexhold-help.txt"})
        EXPECT_TRUE(fs::is_regular_file(prefix + "/" + file)) << file;
    EXPECT_THAT(RunShell("cat " + prefix + "/share/doc/vexhold/vexhold-help.txt").out, HasSubstr("pad-button"));
    // A scene only the installed copy has: found only if the data comes from the prefix.
    fs::copy_file(prefix + "/share/vexhold/scenes/EngineDemo.json", prefix + "/share/vexhold/scenes/OnlyHere.json");

    const std::string moved = temp.path() + "/elsewhere";
    for (const std::string& root : {prefix, moved}) {
        SCOPED_TRACE(root);
        if (root == moved) fs::rename(prefix, moved);
        const Outcome run = RunShell("cd / && " + root + "/bin/vexhold --headless --scene OnlyHere --frames 30 --data-dir " +
                                     temp.path() + "/data --report -");
        ASSERT_EQ(run.code, 0) << run.out;
        const Json report = Json::parse(run.out);
        EXPECT_EQ(report["scene"], "OnlyHere");
        EXPECT_EQ(report["frames"], 30);
    }
    // --installed-data still wins over the copy beside the program.
    EXPECT_EQ(RunShell(moved + "/bin/vexhold --headless --scene OnlyHere --frames 5 --data-dir " + temp.path() +
                       "/data --installed-data " + TestDataDir())
                  .code,
              1);
}

}  // namespace
}  // namespace vx::test
