#pragma once
// Shakes the main camera for recoil, explosions and enemy hits. A new shake replaces the
// remaining one.
#include "engine/Behaviour.h"
#include "engine/Transform.h"

namespace vx::game {

class CameraShakeNew : public Behaviour {
    VX_COMPONENT(CameraShakeNew, Behaviour)
public:
    Handle<Transform> camTransform;
    float shakeDuration = 0;
    float shakeAmount = 0.7f;
    float decreaseFactor = 1;
    Vec3 originalPos{0};

    void OnCreate() override;
    void OnEnable() override;
    void OnFrame() override;
    void OnDisable() override;

    // The shake on the camera tagged "MainCamera"; null when there is none.
    static CameraShakeNew* OnMainCamera(const World& world);
    // The shakes the game uses; each does nothing without a main-camera shake.
    static void ShakeForShot(const World& world);           // each shot of the player's gun
    static void ShakeForGrenade(const World& world);        // a grenade hitting a plain surface
    static void ShakeForHeavyAttack(const World& world);    // a tank or helicopter hitting the player
};

}  // namespace vx::game
