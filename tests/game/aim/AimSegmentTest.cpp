/*
 * Checks that a body and a cursor segment take on the rotation of the object a RotationController
 * turns. The fixture builds the hierarchy, a test calls Aim and steps frames, and the local
 * rotations are compared. The segments are not given the controller; they depend on an entity
 * named "Camera", which the second test removes.
 */
#include "engine/render/Camera.h"
#include "game/aim/AimSegmentFollower.h"
#include "game/aim/AimTest.h"
#include "game/aim/RotationController.h"

namespace vx::test {
namespace {

using game::BodyRotateSegment;
using game::CursorRotationSegment;
using game::RotationController;

// Helicopter (rotator) > Pivot (turned) > "Camera"; a body and a cursor that follow the pivot.
class AimSegmentTest : public AimTest {
protected:
    AimSegmentTest() {
        Entity* heli = world->CreateEntity("Helicopter");
        rotator = heli->AddComponent<RotationController>();
        rotator->clamXMax = 90;
        rotator->clamYMin = -60;
        rotator->clamYMax = 60;
        pivot = world->CreateEntity("Pivot", heli);
        rotator->ObjectToRotate = pivot;
        world->CreateEntity("Camera", pivot)->AddComponent<Camera>();
        body = world->CreateEntity("Body");
        bodySegment = body->AddComponent<BodyRotateSegment>();
        bodySegment->rotateSegment = &body->transform();
        cursor = world->CreateEntity("Cursor", world->CreateEntity("Hud"));
        cursorSegment = cursor->AddComponent<CursorRotationSegment>();
        cursorSegment->rotateSegment = &cursor->transform();
    }
    RotationController* rotator = nullptr;
    Entity* pivot = nullptr;
    Entity* body = nullptr;
    Entity* cursor = nullptr;
    BodyRotateSegment* bodySegment = nullptr;
    CursorRotationSegment* cursorSegment = nullptr;
};

TEST_F(AimSegmentTest, SegmentsCopyTheTurnedObjectInTheSameFrame) {
    rotator->Aim(Vec2(10, 5));
    Frames(1);
    const Vec3 aim = pivot->transform().localEulerAngles();
    // Proves that the pivot really turned; otherwise the comparisons below would also pass with
    // everything left at identity.
    EXPECT_GT(aim.y, 0.0f);
    const Quat turned = pivot->transform().localRotation();
    EXPECT_LT(Math::Angle(body->transform().localRotation(), turned), 1e-3f);
    EXPECT_LT(Math::Angle(cursor->transform().localRotation(), turned), 1e-3f);
    EXPECT_EQ(cursorSegment->orbitCameraComponent.get(), rotator);
}

TEST_F(AimSegmentTest, WithoutACameraObjectNothingTurns) {
    // Removed before the first frame, so the segments cannot have found it earlier.
    world->DestroyImmediate(world->Find("Camera"));
    rotator->Aim(Vec2(10, 5));
    Frames(2);
    // An exact comparison is right here, because a rotation that is never written keeps its
    // starting value.
    EXPECT_EQ(body->transform().localRotation(), Math::kIdentity);
    EXPECT_TRUE(Log::Contains("no camera on an object named \"Camera\"", LogLevel::Warning));
}

}  // namespace
}  // namespace vx::test
