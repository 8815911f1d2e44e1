// The built program given what a hostile or careless user would give it: odd option values,
// folders where files belong, bytes that are not text.
#include <gmock/gmock.h>

#include <string>

#include "engine/Utf8.h"
#include "engine/Value.h"
#include "support/RunBinary.h"
#include "support/ScratchFolder.h"

namespace vx::test {
namespace {

using ::testing::HasSubstr;

struct RunResult {
    int code = -1;  // -1: killed by a signal (SIGABRT ...) or by the time limit
    std::string out, err;
};

// `args` go through the shell, so $(printf '\377') can put any byte on the command line. A run
// that does not end by itself is stopped after 30 s.
RunResult Vexhold(const std::string& args, const ScratchFolder& dir) {
    const std::string errFile = dir / "stderr.txt";
    const Outcome run = RunShell("timeout -s KILL 30 " + std::string(VEXHOLD_BINARY) + " " + args + " 2>" + errFile);
    RunResult r;
    r.out = run.out;
    r.code = run.code == 137 || run.code == 124 ? -1 : run.code;  // killed by `timeout`
    r.err = ScratchFolder::Read(errFile);
    return r;
}

TEST(HostileInputTest, OptionValuesThatCannotWorkAreRefusedByName) {
    ScratchFolder dir;
    dir.Write("script.d/x", "");
    dir.Write("scene.d/Level.json/x", "");
    const std::string file = dir.Write("plain.txt", "x");
    const struct {
        std::string args;
        std::string message;  // on standard error
    } cases[] = {
        {"--fps nan", "'nan' is not a finite number"},
        {"--fps inf", "'inf' is not a finite number"},
        {"--seconds nan", "'nan' is not a finite number"},
        {"--seconds inf", "'inf' is not a finite number"},
        {"--at nan", "'nan' is not a finite number"},
        {"--frames 99999999999999999999", "--frames"},
        {"--frames 2000000000", "--frames"},
        {"--frames -1", "--frames"},
        {"--script " + dir / "script.d", "is a folder, not a file"},
        {"--script " + dir / "missing.script", "does not exist"},
        {"--scene " + dir / "scene.d/Level.json", "is a folder, not a scene file"},
        {"--installed-data " + file, "'" + file + "' is a file, not a folder"},
        {"--installed-data " + dir / "nowhere", "'" + dir / "nowhere" + "' does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const RunResult r = Vexhold("--headless --data-dir " + dir / "data" + " " + c.args, dir);
        EXPECT_GT(r.code, 0);
        EXPECT_THAT(r.err, HasSubstr(c.message));
    }
}

TEST(HostileInputTest, AScriptWithoutEndIsRefused) {
    ScratchFolder dir;
    const RunResult r = Vexhold("--headless --seconds 1 --script /dev/zero --report - --data-dir " + dir / "data", dir);
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.out, HasSubstr("the script '/dev/zero' is larger than 8 MB"));
}

// Every one of these once ended the run with SIGABRT while writing the report, and a bad
// preference key kept doing so on every later run.
TEST(HostileInputTest, BytesThatAreNotTextNeverStopARun) {
    ScratchFolder dir;
    const std::string script = dir.Write("bad.script", "0 \xFF\xFE bogus\n0.1 set *:SceneProbe.label caf\xC3\n0.2 quit\n");
    const struct {
        const char* name;
        std::string args;
        int code;
        std::string logged;
    } cases[] = {
        {"preference key", "--seconds 0.1 --pref \"$(printf 'k\\377')=1\"", 0, "is not valid UTF-8 text"},
        {"preference value", "--seconds 0.1 --pref \"name='$(printf 'pil\\377ot')'\"", 0, ""},
        {"scene name", "--scene \"$(printf 'Lev\\377')\"", 1, "does not exist"},
        {"script line", "--seconds 1 --script " + script, 0, "unknown command"},
        {"the same store again", "--seconds 0.1", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = Vexhold("--headless --report - --data-dir " + dir / "data" + " " + c.args, dir);
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(Utf8::IsValid(r.out));
        Json report;
        ASSERT_NO_THROW(report = Json::parse(r.out));
        EXPECT_THAT(report["log"].dump(), HasSubstr(c.logged));
    }
}

}  // namespace
}  // namespace vx::test
