/*
 * Shakes a camera by placing it at a random offset around a recorded rest position until a
 * countdown runs out. The static methods find the shake on the tagged main camera and overwrite
 * its duration and strength, and OnFrame acts on them. OnEnable must record the rest position
 * before OnFrame or OnDisable writes it back.
 */
#include "game/aim/CameraShakeNew.h"

#include "engine/Random.h"
#include "engine/World.h"

namespace vx::game {

VX_DESCRIBE(CameraShakeNew) {
    t.VX_FIELD(camTransform).VX_FIELD(shakeDuration).VX_FIELD(shakeAmount).VX_FIELD(decreaseFactor).VX_FIELD(originalPos);
}

void CameraShakeNew::OnCreate() {
    if (!camTransform) camTransform = &transform();
}

void CameraShakeNew::OnEnable() {
    if (Transform* cam = camTransform.get()) originalPos = cam->localPosition();
}

// Disabled mid-shake (the level ended), the camera must not stay off its rest position.
void CameraShakeNew::OnDisable() {
    if (Transform* cam = camTransform.get()) cam->SetLocalPosition(originalPos);
}

void CameraShakeNew::OnFrame() {
    Transform* cam = camTransform.get();
    if (!cam) return;
    if (shakeDuration > 0) {
        // The offset starts from the rest position, not the current one, so successive offsets
        // never add up to a drift.
        cam->SetLocalPosition(originalPos + Random::InsideUnitSphere() * shakeAmount);
        // A duration of 1 with a decreaseFactor of 2 runs out after 0.5 seconds of frame time.
        shakeDuration -= world().time().deltaTime * decreaseFactor;
    } else {
        shakeDuration = 0;
        // Written on idle frames too, so a local position set elsewhere does not last while this
        // is enabled.
        cam->SetLocalPosition(originalPos);
    }
}

CameraShakeNew* CameraShakeNew::OnMainCamera(const World& world) {
    Entity* camera = world.FindWithTag("MainCamera");
    return camera ? camera->GetComponent<CameraShakeNew>() : nullptr;
}

void CameraShakeNew::ShakeForShot(const World& world) {
    if (CameraShakeNew* shake = OnMainCamera(world)) {
        shake->shakeDuration = 0.2f;
        shake->shakeAmount = 0.01f;
    }
}

void CameraShakeNew::ShakeForGrenade(const World& world) {
    if (CameraShakeNew* shake = OnMainCamera(world)) {
        shake->shakeDuration = 0.5f;
        shake->shakeAmount = 0.05f;
    }
}

// The faster run-out stays for the rest of the level, for every later shake too.
void CameraShakeNew::ShakeForHeavyAttack(const World& world) {
    if (CameraShakeNew* shake = OnMainCamera(world)) {
        shake->shakeDuration = 1;
        shake->shakeAmount = 0.05f;
        shake->decreaseFactor = 2;
    }
}

}  // namespace vx::game
