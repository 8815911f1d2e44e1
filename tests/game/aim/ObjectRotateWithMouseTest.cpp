/*
 * Checks that a displayed object turns with sideways pointer movement, by comparing its rotation
 * before and after one move.
 */
#include "engine/input/Input.h"
#include "game/aim/AimTest.h"
#include "game/aim/ObjectRotateWithMouse.h"

namespace vx::test {
namespace {

TEST_F(AimTest, DisplayObjectSpinsWithThePointer) {
    Input& input = world->GetSystem<Input>();
    Entity* shown = world->CreateEntity("Gun");
    shown->AddComponent<game::ObjectRotateWithMouse>()->RotationSpeed = 60;
    // Uses up the pointer's arrival in a frame of its own, so the measured frame sees only the 50
    // pixels.
    input.PointerMove(100, 100);
    Frames(1);
    const Quat before = shown->transform().rotation();
    input.PointerMove(150, 100);  // "Mouse X" = 50 px × 0.1
    Frames(1);
    // 5 × 60 × 1/60 = 5 degrees about world x.
    EXPECT_LT(Math::Angle(shown->transform().rotation(), Math::AngleAxis(5, Math::kRight) * before), 1e-3f);
}

}  // namespace
}  // namespace vx::test
