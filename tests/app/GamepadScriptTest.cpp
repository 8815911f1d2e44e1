// The program headless with a scripted gamepad on the shipped Level1.
#include <gmock/gmock.h>

#include "engine/Value.h"
#include "support/RunBinary.h"
#include "support/SceneTestWorld.h"

namespace vx::test {
namespace {

using ::testing::HasSubstr;

// Commands at the same time run in the order of their lines, so the dump at 1 s reads the angle
// before the stick moves. The stick is held from 1 s to 2 s, and the second reading comes half a
// second after its release.
TEST(GamepadScriptTest, StickTurnsTheViewStartPausesAndBadLinesAreNamed) {
    TempDir temp;
    const std::string script = temp.Write("pad.script", R"(0.5 call GameManager:GameManager.ContinueGame
1 dump PlayerHelicopter/AimRig:RotationController.rotationXtemp
1 pad-axis RightX 1
2 pad-axis RightX 0
2.5 dump PlayerHelicopter/AimRig:RotationController.rotationXtemp
2.5 dump PlayerHelicopter/AimRig:RotationController.enabled
3 pad-button Start down
3.1 pad-button Start up
3.5 dump PlayerHelicopter/AimRig:RotationController.enabled
3.5 pad-axis Wheel 1
3.5 pad-button Start sideways
3.5 pad-axis LeftX fast
)");
    const Outcome o = RunBinary("--headless --scene Level1 --seed 3 --seconds 4 --data-dir " + temp.path() +
                                "/data --script " + script + " --report -");
    ASSERT_EQ(o.code, 0);
    const Json r = Json::parse(o.out);
    ASSERT_EQ(r["dumps"].size(), 4u);
    const float before = r["dumps"][0]["value"].get<float>(), after = r["dumps"][1]["value"].get<float>();
    EXPECT_GT(after - before, 10.0f) << "a second of full right stick turns the view right";
    EXPECT_EQ(r["dumps"][2]["value"], true);
    EXPECT_EQ(r["dumps"][3]["value"], false) << "Start pauses: aiming is off";
    // The script's times go on while the game is paused, or the line at 3.5 would not be reached.
    // The dump's t is game time, which stopped soon after Start went down at 3 s.
    EXPECT_LT(r["dumps"][3]["t"].get<double>(), 3.5) << "and game time stood still";
    // The last three lines are wrong on purpose. Each is logged with its line number and the exit
    // code stays 0.
    const std::string log = r["log"].dump();
    EXPECT_THAT(log, HasSubstr("script line 10: pad-axis: unknown axis 'Wheel'"));
    EXPECT_THAT(log, HasSubstr("script line 11: pad-button: expected down or up, got 'sideways'"));
    EXPECT_THAT(log, HasSubstr("script line 12: pad-axis: expected a number, got 'fast'"));
}

}  // namespace
}  // namespace vx::test
