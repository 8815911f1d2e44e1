// The built program, run as a player or a CI job would run it.
#include <gmock/gmock.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "engine/Value.h"
#include "support/RunBinary.h"
#include "support/SceneTestWorld.h"

namespace vx::test {
namespace {

using ::testing::HasSubstr;

// A file that can't be opened gives an empty string rather than an error, so a report that was
// never written shows up as a failed match on its text.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The frame limit of 500 is only a ceiling: the script's quit at 1.5 s ends the run first, at
// frame 90 with 60 frames a second. The lines that fail leave the exit code at 0 and show only in
// the log.
TEST(BinaryTest, TheSameRunTwiceGivesTheSameReport) {
    TempDir temp;
    const std::string script = temp.Write("run.script", R"(0 dump-static Nothing.here
0.2 press Nowhere/Button
0.25 bogus line
0.5 background
0.75 foreground
1.5 quit
)");
    std::string reports[2];
    for (std::string& report : reports) {
        // Both runs must start without a data folder, or preferences and logs kept by the first
        // could change the second. On the first pass there is nothing to remove, which is no
        // error.
        std::filesystem::remove_all(temp.path() + "/data");
        const Outcome o = RunBinary("--headless --scene EngineDemo --seed 5 --frames 500 --data-dir " + temp.path() +
                                    "/data --script " +
                                    script + " --report -");
        ASSERT_EQ(o.code, 0);
        report = o.out;
    }
    // The raw text is compared, not the parsed JSON, so key order and number formatting must
    // repeat too.
    EXPECT_EQ(reports[0], reports[1]);
    const Json r = Json::parse(reports[0]);
    EXPECT_EQ(r["frames"], 90);
    EXPECT_EQ(r["scene"], "EngineDemo");
    EXPECT_THAT(r["log"].dump(), HasSubstr("script line 3: unknown command 'bogus'"));
    EXPECT_THAT(r["log"].dump(), HasSubstr("script line 1: dump-static: no static Nothing.here"));
    EXPECT_THAT(r["log"].dump(), HasSubstr("script line 2: press Nowhere/Button had no effect"));
    // A dump that finds nothing still adds its entry, with a null value, so later dumps keep their
    // positions.
    EXPECT_EQ(r["dumps"][0]["value"], nullptr);
    for (const char* key : {"scene", "frames", "seconds", "scenes", "log", "dumps", "prefs", "audio"})
        EXPECT_TRUE(r.contains(key)) << key;
    EXPECT_TRUE(std::filesystem::exists(temp.path() + "/data/vexhold.log"));
}

TEST(BinaryTest, ReportFileUnknownSceneAndBadOptions) {
    TempDir temp;
    const std::string report = temp.path() + "/report.json";
    Outcome o = RunBinary("--headless --scene Nope --data-dir " + temp.path() + " --report " + report);
    EXPECT_EQ(o.code, 1);
    EXPECT_THAT(ReadFile(report), HasSubstr("scene 'Nope' does not exist (no file scenes/Nope.json)"));

    // This run writes over the report of the failed one, so the checks below read fresh results.
    // Half a second at 60 frames a second makes 30 frames.
    o = RunBinary("--headless --seconds 0.5 --pref lives=3 --data-dir " + temp.path() + " --report " + report);
    EXPECT_EQ(o.code, 0);
    const Json r = Json::parse(ReadFile(report));
    EXPECT_EQ(r["frames"], 30);
    EXPECT_EQ(r["prefs"]["lives"], 3);

    EXPECT_NE(RunBinary("--headless --fps 0").code, 0);
    // The window's render scale: auto, or from a half to one.
    for (const char* scale : {"auto", "0.5", "0.75", "1"})
        EXPECT_EQ(RunBinary("--headless --frames 1 --data-dir " + temp.path() + " --render-scale " + scale).code, 0)
            << scale;
    for (const char* scale : {"0", "0.4", "1.5", "nan", "fast", "-1"})
        EXPECT_NE(RunBinary("--headless --frames 1 --data-dir " + temp.path() + " --render-scale " + scale).code, 0)
            << scale;
    EXPECT_NE(RunBinary("--no-such-option").code, 0);
    EXPECT_THAT(RunBinary("--help").out, HasSubstr("--until-scene"));
}

TEST(BinaryTest, ValidateChecksTheDataFolder) {
    Outcome o = RunBinary("--validate");
    EXPECT_EQ(o.code, 0) << o.out;
    EXPECT_THAT(o.out, HasSubstr("no errors"));

    // The same check on the test data must fail, with exit code 1, and name both the unknown
    // component and the place of the parse error.
    o = RunBinary("--validate --installed-data " + TestDataDir());
    EXPECT_EQ(o.code, 1);
    EXPECT_THAT(o.out, HasSubstr("scenes/Broken.json: entity 'Holder/Bad', component 'NoSuchThing': unknown component type\n"));
    EXPECT_THAT(o.out, HasSubstr("scenes/Malformed.json: parse error at line 5, column 3"));
}

}  // namespace
}  // namespace vx::test
