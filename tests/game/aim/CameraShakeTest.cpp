/*
 * Steps a small test world frame by frame to check how the camera shake moves a transform around
 * its rest position, and that the crosshair loses its world roll. The fixture puts one shake on an
 * entity tagged MainCamera. The static writers get only the world and reach that shake through the
 * tag, then later frames wear the duration down.
 */
#include "game/aim/AimTest.h"
#include "game/aim/CameraShakeNew.h"
#include "game/aim/CrossHairRotation.h"

namespace vx::test {
namespace {

using game::CameraShakeNew;

class CameraShakeTest : public AimTest {
protected:
    CameraShakeTest() {
        Entity* camera = world->CreateEntity("Main Camera");
        camera->tag = "MainCamera";
        // Placed before the shake is added, because the shake takes its rest position when it is
        // enabled.
        camera->transform().SetLocalPosition(rest);
        shake = camera->AddComponent<CameraShakeNew>();
    }
    Vec3 Position() const { return shake->transform().localPosition(); }

    const Vec3 rest{1, 2, 3};
    CameraShakeNew* shake = nullptr;
};

struct WriterCase {
    const char* name;
    void (*write)(const World&);
    float duration, amount, factor;
};

TEST_F(CameraShakeTest, WritersSetTheirShake) {
    const WriterCase cases[] = {
        {"shot", CameraShakeNew::ShakeForShot, 0.2f, 0.01f, 1},
        {"grenade", CameraShakeNew::ShakeForGrenade, 0.5f, 0.05f, 1},
        {"heavy attack", CameraShakeNew::ShakeForHeavyAttack, 1, 0.05f, 2},
    };
    for (const WriterCase& c : cases) {
        // The shot writer leaves the factor as it finds it, so a case placed after the heavy
        // attack would otherwise inherit its 2.
        shake->decreaseFactor = 1;
        c.write(*world);
        EXPECT_EQ(shake->shakeDuration, c.duration) << c.name;
        EXPECT_EQ(shake->shakeAmount, c.amount) << c.name;
        EXPECT_EQ(shake->decreaseFactor, c.factor) << c.name;
    }
}

TEST_F(CameraShakeTest, ShotDuringHeavyShakeReplacesItAndKeepsTheFasterRunOut) {
    Frames(1);
    CameraShakeNew::ShakeForHeavyAttack(*world);
    // Ten frames at factor 2 use up 1/3 of the one second, so the shot lands on a shake that is
    // still running.
    Frames(10);
    CameraShakeNew::ShakeForShot(*world);
    EXPECT_EQ(shake->shakeDuration, 0.2f);
    EXPECT_EQ(shake->shakeAmount, 0.01f);
    EXPECT_EQ(shake->decreaseFactor, 2.0f);
    // 0.2 at two units a second runs out in six or seven frames of 1/60 s, not twelve.
    Frames(5);
    // 0.2 - 5 × 2/60 leaves about 0.033.
    EXPECT_GT(shake->shakeDuration, 0.0f);
    EXPECT_LE(Math::Distance(Position(), rest), 0.01f + 1e-6f);
    // Eight frames at factor 1 would still leave about 0.067, so a zero here proves the factor of
    // 2 was kept.
    Frames(3);
    EXPECT_EQ(shake->shakeDuration, 0.0f);
    EXPECT_EQ(Position(), rest);
}

TEST_F(CameraShakeTest, ShakeStaysInsideItsRadiusAndMoves) {
    Frames(1);
    shake->shakeDuration = 1;
    shake->shakeAmount = 0.5f;
    Vec3 previous = Position();
    int moved = 0;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        EXPECT_LE(Math::Distance(Position(), rest), 0.5f + 1e-5f);
        if (Position() != previous) ++moved;
        previous = Position();
    }
    EXPECT_EQ(moved, 30);
    EXPECT_NEAR(shake->shakeDuration, 0.5f, 1e-4f);
}

TEST_F(CameraShakeTest, RestPositionIsTakenWhenEnabledAndRestoredWhenDisabled) {
    Frames(1);
    shake->SetEnabled(false);
    // Moved while disabled, so enabling must take this position and not the fixture's.
    shake->transform().SetLocalPosition(Vec3(0, 5, 0));
    shake->SetEnabled(true);
    EXPECT_EQ(shake->originalPos, Vec3(0, 5, 0));
    shake->shakeDuration = 1;
    Frames(3);
    EXPECT_NE(Position(), Vec3(0, 5, 0));
    // About 0.95 s of shake is left, so it is the disabling that puts the camera back.
    shake->SetEnabled(false);
    EXPECT_EQ(Position(), Vec3(0, 5, 0));
}

TEST_F(CameraShakeTest, ShakesAnotherTransformWhenSet) {
    Entity* holder = world->CreateEntity("Holder", shake->entity());
    auto* other = holder->AddComponent<CameraShakeNew>();
    Entity* target = world->CreateEntity("Target");
    other->SetEnabled(false);
    // Set while the shake is off, so that the target is already in place when enabling takes the
    // rest position.
    other->camTransform = &target->transform();
    other->SetEnabled(true);
    other->shakeDuration = 1;
    Frames(2);
    EXPECT_NE(target->transform().localPosition(), Vec3(0));
    EXPECT_EQ(holder->transform().localPosition(), Vec3(0));
}

TEST_F(CameraShakeTest, WritersWithoutMainCameraDoNothing) {
    shake->entity()->tag = "Untagged";
    CameraShakeNew::ShakeForHeavyAttack(*world);
    EXPECT_EQ(shake->shakeDuration, 0.0f);
    EXPECT_EQ(shake->decreaseFactor, 1.0f);
}

TEST_F(AimTest, CrossHairDropsRollOfItsWorldRotation) {
    Entity* parent = world->CreateEntity("Rig");
    parent->transform().SetLocalRotation(Math::Euler(10, 20, 30));
    Entity* cross = world->CreateEntity("Cross", parent);
    cross->transform().SetLocalRotation(Math::Euler(0, 0, 15));
    cross->AddComponent<game::CrossHairRotation>();
    const Vec3 before = cross->transform().eulerAngles();
    Frames(1);
    const Vec3 after = cross->transform().eulerAngles();
    EXPECT_NEAR(after.x, before.x, 1e-3f);
    EXPECT_NEAR(after.y, before.y, 1e-3f);
    // Brings the angle into a range around zero, so a roll of 359.9995 counts as -0.0005.
    EXPECT_NEAR(std::fmod(after.z + 180, 360) - 180, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace vx::test
