/*
 * Checks the rotator's angle arithmetic with exact numbers, one frame at a time. Aim input times
 * sensitivity is added to a target angle, the view moves a third of the remaining way each frame,
 * and the stops then act on both. The sensitivity comes from a stored setting read when the
 * component starts, so the tests write it before the first frame. Further tests cover pausing,
 * disabling, the stun kick, breath and noise, and the clamp functions are called directly at the
 * end.
 */
#include <cmath>

#include "engine/Random.h"
#include "engine/physics/RigidBody.h"
#include "game/aim/AimTest.h"
#include "game/aim/RotationController.h"

namespace vx::test {
namespace {

using game::RotationController;

class RotationControllerTest : public AimTest {
protected:
    // The aiming rig as a level has it: wide yaw stops, pitch thresholds at the limits.
    RotationController* MakeRig(float clamXMax = 90, float clamYMin = -60, float clamYMax = 60) {
        // Detached until the stops are set, so that the component starts with them.
        auto rig = world->NewDetachedEntity("Rig");
        auto* rc = rig->AddComponent<RotationController>();
        rc->clamXMax = clamXMax;
        rc->clamYMin = clamYMin;
        rc->clamYMax = clamYMax;
        world->Attach(std::move(rig));
        return rc;
    }
    // One frame with this aim input (degrees of target before sensitivity).
    void AimFrame(RotationController* rc, Vec2 input) {
        // Aim only hands the input over; target and view change when the frame runs.
        rc->Aim(input);
        Frames(1);
    }
};

// One row of the sensitivity table. With stored false nothing is written, and value is not used.
struct SensitivityCase {
    const char* name;
    bool stored;
    float value;
    float expected;
};

class SensitivityTable : public RotationControllerTest, public ::testing::WithParamInterface<SensitivityCase> {};

TEST_P(SensitivityTable, StoredSettingPicksStepOrKeepsConstructedValue) {
    const SensitivityCase& c = GetParam();
    // The setting must match a step exactly. 2.5 lies between two steps and 0.1000001 is a
    // different float from 0.1, so both leave the constructed 15.
    if (c.stored) Prefs::SetFloat("sensitivity", c.value);
    RotationController* rc = MakeRig();
    Frames(1);
    EXPECT_EQ(rc->sensitivityX, c.expected);
    EXPECT_EQ(rc->sensitivityY, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SensitivityTable,
    ::testing::Values(SensitivityCase{"NeverSet", false, 0, 1.2f}, SensitivityCase{"Zero", true, 0.0f, 1.2f},
                      SensitivityCase{"Tenth", true, 0.1f, 0.3f}, SensitivityCase{"One", true, 1.0f, 0.5f},
                      SensitivityCase{"Two", true, 2.0f, 0.7f}, SensitivityCase{"Three", true, 3.0f, 1.2f},
                      SensitivityCase{"Four", true, 4.0f, 2.0f}, SensitivityCase{"Five", true, 5.0f, 3.0f},
                      SensitivityCase{"Six", true, 6.0f, 4.0f}, SensitivityCase{"Between", true, 2.5f, 15.0f},
                      SensitivityCase{"NearlyTenth", true, 0.1000001f, 15.0f},
                      SensitivityCase{"Seven", true, 7.0f, 15.0f}, SensitivityCase{"Negative", true, -1.0f, 15.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RotationControllerTest, UnknownSettingKeepsTheSceneValue) {
    Prefs::SetFloat("sensitivity", 9.0f);
    auto rig = world->NewDetachedEntity("Rig");
    auto* rc = rig->AddComponent<RotationController>();
    // Only X is set, to show that Y is overwritten with the X value.
    rc->sensitivityX = 8;
    world->Attach(std::move(rig));
    Frames(1);
    EXPECT_EQ(rc->sensitivityX, 8.0f);
    EXPECT_EQ(rc->sensitivityY, 8.0f);  // both axes take the same value
}

TEST_F(RotationControllerTest, SettingOfWrongKindReadsAsNeverSet) {
    for (int kind = 0; kind < 2; ++kind) {
        Prefs::DeleteAll();
        // Clears the first kind's error, so the second has to log its own.
        Log::ClearLines();
        // Read as the number they hold they would give 2 and 3.
        if (kind == 0) Prefs::SetInt("sensitivity", 4);
        if (kind == 1) Prefs::SetString("sensitivity", "5");
        RotationController* rc = MakeRig();
        Frames(1);
        EXPECT_EQ(rc->sensitivityX, 1.2f) << "kind " << kind;
        EXPECT_TRUE(Log::Contains("\"sensitivity\" is not a usable float", LogLevel::Error)) << "kind " << kind;
        // Removes the rig, so the next kind is tested with a single rotator in the world.
        world->DestroyImmediate(rc->entity());
    }
}

TEST_F(RotationControllerTest, StartForcesLeftYawStopAndFreezesABodyOnTheRig) {
    auto rig = world->NewDetachedEntity("Rig");
    auto* body = rig->AddComponent<RigidBody>();
    body->useGravity = false;
    auto* rc = rig->AddComponent<RotationController>();
    world->Attach(std::move(rig));
    Frames(1);
    EXPECT_EQ(rc->clamXMin, -15.0f);
    EXPECT_EQ(rc->minimumX, -15.0f);
    EXPECT_TRUE(body->freezeRotation);
}

TEST_F(RotationControllerTest, DragAddsToTargetAndViewEasesAThirdPerFrame) {
    RotationController* rc = MakeRig();
    // 100 pixels at the default touch scale of 0.05.
    AimFrame(rc, Vec2(100 * 0.05f, 0));
    // 5 × 1.2 = 6 for the target, and a third of it for the view. The next frame adds a third of
    // the remaining 4.
    EXPECT_EQ(rc->rotationXtemp, 6.0f);
    EXPECT_EQ(rc->rotationX, 2.0f);
    AimFrame(rc, Vec2(0, 0));
    EXPECT_EQ(rc->rotationXtemp, 6.0f);
    EXPECT_FLOAT_EQ(rc->rotationX, 2.0f + 4.0f / 3.0f);
    Frames(60);
    EXPECT_NEAR(rc->rotationX, 6.0f, 1e-4f);
}

TEST_F(RotationControllerTest, YawStopPinsAngleAndTargetSoReversingActsAtOnce) {
    RotationController* rc = MakeRig();
    // Each frame asks for another -6 degrees, 120 in all, far past the stop at -15.
    for (int i = 0; i < 20; ++i) AimFrame(rc, Vec2(-5, 0));
    EXPECT_EQ(rc->rotationX, -15.0f);
    EXPECT_EQ(rc->rotationXtemp, -15.0f);
    AimFrame(rc, Vec2(5, 0));
    // The target goes from -15 to -9 and the view a third of those 6 degrees, to -13. A target
    // left to run on to -120 would have to be wound back before the view moved at all.
    EXPECT_EQ(rc->rotationXtemp, -9.0f);
    EXPECT_EQ(rc->rotationX, -13.0f);
}

TEST_F(RotationControllerTest, RightYawStopComesFromTheScene) {
    RotationController* rc = MakeRig(/*clamXMax=*/10);
    for (int i = 0; i < 20; ++i) AimFrame(rc, Vec2(5, 0));
    EXPECT_EQ(rc->rotationX, 10.0f);
    EXPECT_EQ(rc->rotationXtemp, 10.0f);
}

// The input for one frame, with the view pitch and the target pitch expected after it.
struct PitchCase {
    const char* name;
    float input;
    float pitch;
    float target;
};

class PitchThresholds : public RotationControllerTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(PitchThresholds, PitchBeyondThresholdJumpsToLimit) {
    const PitchCase& c = GetParam();
    RotationController* rc = MakeRig(90, /*clamYMin=*/-30, /*clamYMax=*/20);
    AimFrame(rc, Vec2(0, c.input));
    // In TargetPastLowOnly the target of -36 is past -30 and jumps to -60, yet the view stands at
    // -12, a third of -36. So the view is eased before the target jumps; the other order would
    // give -20.
    EXPECT_FLOAT_EQ(rc->rotationY, c.pitch);
    EXPECT_FLOAT_EQ(rc->rotationYtemp, c.target);
}

// Sensitivity 1.2: an input of -100 aims the target at -120, the view at -40 (past -30).
INSTANTIATE_TEST_SUITE_P(
    Cases, PitchThresholds,
    ::testing::Values(PitchCase{"Inside", -10, -4, -12}, PitchCase{"TargetPastLowOnly", -30, -12, -60},
                      PitchCase{"BelowLow", -100, -60, -60}, PitchCase{"AboveHigh", 100, 60, 60}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RotationControllerTest, OrientationKeepsStartRotationThenYawsAndPitches) {
    auto rig = world->NewDetachedEntity("Rig");
    rig->transform().SetLocalRotation(Math::AngleAxis(90, Math::kUp));
    auto* rc = rig->AddComponent<RotationController>();
    rc->clamXMax = 90;
    rc->clamYMin = -60;
    rc->clamYMax = 60;
    rc->sensitivityX = rc->sensitivityY = 15;
    Entity* e = world->Attach(std::move(rig));
    // Written after Attach and still in time, because the setting is read in the first frame. With
    // nothing stored the sensitivity would drop to 1.2.
    Prefs::SetFloat("sensitivity", 9);  // keeps 15
    rc->Aim(Vec2(1, 2));                // targets 15 and 30, a third of each this frame
    Frames(1);
    const Quat expected =
        Math::AngleAxis(90, Math::kUp) * Math::AngleAxis(5, Math::kUp) * Math::AngleAxis(10, Vec3(-1, 0, 0));
    EXPECT_NEAR(Math::Angle(e->transform().localRotation(), expected), 0.0f, 1e-3f);
    // Finger right turns right, finger up tilts up: relative to the start rotation.
    const Vec3 fwd = glm::inverse(Math::AngleAxis(90, Math::kUp)) * e->transform().forward();
    EXPECT_GT(fwd.x, 0);
    EXPECT_GT(fwd.y, 0);
}

TEST_F(RotationControllerTest, ObjectToRotateTurnsInsteadOfOwnObject) {
    auto rig = world->NewDetachedEntity("Rig");
    auto* rc = rig->AddComponent<RotationController>();
    rc->clamXMax = 90;
    Entity* r = world->Attach(std::move(rig));
    Entity* head = world->CreateEntity("Head", r);
    rc->ObjectToRotate = head;
    AimFrame(rc, Vec2(5, 0));
    EXPECT_NEAR(Math::Angle(head->transform().localRotation(), Math::AngleAxis(2, Math::kUp)), 0.0f, 1e-3f);
    // The rig must stay still; if it turned too, the head below it would turn twice.
    EXPECT_EQ(r->transform().localRotation(), Math::kIdentity);
}

TEST_F(RotationControllerTest, TimeScaleZeroAccumulatesTargetsWithoutMovingTheView) {
    RotationController* rc = MakeRig();
    Frames(1);
    const Quat before = rc->transform().localRotation();
    world->time().timeScale = 0;
    // The input still counts while paused: 3 × 6 = 18 degrees of target, with no easing.
    for (int i = 0; i < 3; ++i) AimFrame(rc, Vec2(5, 0));
    EXPECT_EQ(rc->rotationXtemp, 18.0f);
    EXPECT_EQ(rc->rotationX, 0.0f);
    EXPECT_EQ(rc->transform().localRotation(), before);
    world->time().timeScale = 1;
    AimFrame(rc, Vec2(0, 0));
    // The first running frame takes a third of the 18 degrees gathered during the pause.
    EXPECT_EQ(rc->rotationX, 6.0f);
}

TEST_F(RotationControllerTest, DisabledRotatorFreezesAndResumesWithoutJump) {
    RotationController* rc = MakeRig();
    AimFrame(rc, Vec2(5, 0));
    rc->SetEnabled(false);
    // Input given while disabled is dropped and not saved up. The target stays at 6, so after
    // enabling the view just goes on easing from 2.
    AimFrame(rc, Vec2(5, 0));
    AimFrame(rc, Vec2(5, 0));
    EXPECT_EQ(rc->rotationX, 2.0f);
    EXPECT_EQ(rc->rotationXtemp, 6.0f);
    rc->SetEnabled(true);
    AimFrame(rc, Vec2(0, 0));
    EXPECT_FLOAT_EQ(rc->rotationX, 2.0f + 4.0f / 3.0f);
}

TEST_F(RotationControllerTest, StunKickAndBreathEaseBack) {
    RotationController* rc = MakeRig();
    Frames(1);
    rc->Stun(10);
    rc->Holdbreath(0);
    Frames(1);
    EXPECT_FLOAT_EQ(rc->stunY, 9.5f);
    EXPECT_FLOAT_EQ(rc->breathHolderVal, 0.9f);
    EXPECT_EQ(rc->rotationY, 0.0f);  // the kick is added to the view only
    const Vec3 fwd = rc->transform().forward();
    // The arcsine of the forward vector's height is the pitch, here the 9.5 left of the kick,
    // although rotationY is still 0.
    EXPECT_NEAR(std::asin(fwd.y) * Math::kRad2Deg, 9.5f, 1e-3f);
}

TEST_F(RotationControllerTest, NoiseWobblesFromGameTimeAndTwoFreshDraws) {
    RotationController* rc = MakeRig();
    rc->Noise = true;
    Frames(1);  // start, and the first wobble
    const float x0 = rc->noisedeltaX, y0 = rc->noisedeltaY;
    const float tx0 = rc->rotationXtemp, ty0 = rc->rotationYtemp;
    // Seeded before the frame and again after it, so the test can draw the same two numbers the
    // component drew.
    Random::Seed(99);
    Frames(1);
    Random::Seed(99);
    // No frame has run since the wobble, so time and delta are still the ones it used.
    const float t = static_cast<float>(Now());
    const float dt = world->time().deltaTime;
    // The order of the draws matters: the first goes to the sideways wobble, the second to the
    // vertical one.
    const int r1 = Random::Range(-10, 10);
    const int r2 = Random::Range(-10, 10);
    // The wobble moves towards 0.1 × cos(t) × r1 / 5 by a small share, dt / 100, of the gap. The
    // cosine is a float, so dividing by 5 keeps the fraction.
    const float ex = x0 + dt * ((0.1f * (std::cos(t) * r1 / 5) - x0) / 100);
    const float ey = y0 + dt * ((0.1f * (std::sin(t) * r2 / 5) - y0) / 100);
    EXPECT_FLOAT_EQ(rc->noisedeltaX, ex);
    EXPECT_FLOAT_EQ(rc->noisedeltaY, ey);
    // The breath value scales what reaches the target, so holding the breath steadies the aim.
    EXPECT_FLOAT_EQ(rc->rotationXtemp, tx0 + ex * rc->breathHolderVal * dt);
    EXPECT_FLOAT_EQ(rc->rotationYtemp, ty0 + ey * rc->breathHolderVal * dt);
    rc->Noise = false;
    Frames(1);
    // Switching the noise off clears the wobble at once and does not let it fade.
    EXPECT_EQ(rc->noisedeltaX, 0.0f);
    EXPECT_EQ(rc->noisedeltaY, 0.0f);
}

// expectedX is the result of the yaw rule and expectedY that of the pitch rule for the same angle.
struct ClampCase {
    float angle, expectedX, expectedY;
};

TEST(RotationControllerClamps, YawStopsBeforeLimitsAndPitchJumps) {
    // min -15, max 40, thresholds -10 and 30 for both rules.
    const ClampCase cases[] = {
        {0, 0, 0}, {-12, -10, -15}, {35, 30, 40}, {-10, -10, -10}, {30, 30, 30},
    };
    for (const ClampCase& c : cases) {
        // Past a threshold, yaw stops at the threshold and pitch jumps on to the limit: -12 gives
        // -10 and -15, 35 gives 30 and 40. An angle exactly on a threshold is left as it is by
        // both.
        EXPECT_EQ(RotationController::ClampAngle(c.angle, -15, 40, -10, 30), c.expectedX) << c.angle;
        EXPECT_EQ(RotationController::ClampAngleY(c.angle, -15, 40, -10, 30), c.expectedY) << c.angle;
    }
    // Stops outside the limits: the limits win.
    EXPECT_EQ(RotationController::ClampAngle(-50, -15, 40, -60, 60), -15.0f);
}

}  // namespace
}  // namespace vx::test
