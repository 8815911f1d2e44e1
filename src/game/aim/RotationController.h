#pragma once
// Turns the aiming rig by eased yaw and pitch angles. The per-frame aim input comes from
// InputControllerMobile; the sensitivity comes from the player's settings.
#include "engine/Behaviour.h"
#include "engine/Entity.h"
#include "engine/Math.h"

namespace vx::game {

class RotationController : public Behaviour {
    VX_COMPONENT(RotationController, Behaviour)
public:
    Vec2 mouseDirection{0, 0};
    Handle<Entity> ObjectToRotate;
    float sensitivityXMult = 1;
    float sensitivityYMult = 1;
    float sensitivityX = 15;
    float sensitivityY = 15;
    float minimumX = -360;
    float maximumX = 360;
    float minimumY = -60;
    float maximumY = 60;
    float delayMouse = 3;
    float noiseX = 0.1f;
    float noiseY = 0.1f;
    bool Noise = false;
    float rotationX = 0;
    float rotationY = 0;
    float rotationXtemp = 0;
    float rotationYtemp = 0;
    Quat originalRotation = Math::kIdentity;
    float noisedeltaX = 0;
    float noisedeltaY = 0;
    float stunY = 0;
    float breathHolderValtarget = 1;
    float breathHolderVal = 1;
    float clamXMin = 0;
    float clamXMax = 0;
    float clamYMin = 0;
    float clamYMax = 0;

    void OnStart() override;
    void OnFrame() override;

    // This frame's aim input, already a per-frame travel.
    void Aim(Vec2 direction) { mouseDirection = direction; }
    void CheckSensitivity();
    void Holdbreath(float val) { breathHolderValtarget = val; }
    void Stun(float val) { stunY = val; }

    // Yaw: raised to clamXMin, lowered to clamXMax, then kept within [min, max].
    static float ClampAngle(float angle, float min, float max, float clamXMin, float clamXMax);
    // Pitch: beyond a threshold the angle jumps to the matching limit.
    static float ClampAngleY(float angle, float min, float max, float clamYMin, float clamYMax);
    // Sensitivity step for a stored setting; `current` when the setting is none of the steps.
    static float SensitivityFor(float stored, float current);

private:
    Transform& Target() const;
};

}  // namespace vx::game
