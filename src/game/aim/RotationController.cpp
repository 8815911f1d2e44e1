/*
 * Integrates aim input into target yaw and pitch, eases the actual angles toward them, and writes
 * the result as a local rotation relative to the one found at start. Aim supplies the input that
 * the next OnFrame consumes; noise and stun are added on top. OnStart must run first, since it
 * captures the base rotation and loads the sensitivity.
 */
#include "game/aim/RotationController.h"

#include <cmath>
#include <limits>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/Prefs.h"

namespace vx::game {

namespace {
constexpr std::string_view kSensitivityKey = "sensitivity";

// The settings screen stores one of these steps; anything else leaves the constructed value.
struct SensitivityStep {
    float stored;
    float sensitivity;
};
// A stored 0 also stands for a setting never made, so both give 1.2, the same as step 3.
constexpr SensitivityStep kSensitivitySteps[] = {
    {0.0f, 1.2f}, {0.1f, 0.3f}, {1.0f, 0.5f}, {2.0f, 0.7f}, {3.0f, 1.2f}, {4.0f, 2.0f}, {5.0f, 3.0f}, {6.0f, 4.0f},
};

// The stored setting, or 0 (never set) when it is missing, of another kind or not a number.
float StoredSensitivity() {
    // NaN serves as the fallback because no usable setting equals it; a stored 0 can thus be told
    // from a missing value.
    const float none = std::numeric_limits<float>::quiet_NaN();
    const float stored = Prefs::GetFloat(kSensitivityKey, none);
    if (std::isfinite(stored)) return stored;
    if (Prefs::HasKey(kSensitivityKey))
        Log::Error("preference \"{}\" is not a usable float; aiming uses the default sensitivity", kSensitivityKey);
    return 0.0f;
}

}  // namespace

VX_DESCRIBE(RotationController) {
    t.VX_FIELD(mouseDirection)
        .VX_FIELD(ObjectToRotate)
        .VX_FIELD(sensitivityXMult)
        .VX_FIELD(sensitivityYMult)
        .VX_FIELD(sensitivityX)
        .VX_FIELD(sensitivityY)
        .VX_FIELD(minimumX)
        .VX_FIELD(maximumX)
        .VX_FIELD(minimumY)
        .VX_FIELD(maximumY)
        .VX_FIELD(delayMouse)
        .VX_FIELD(noiseX)
        .VX_FIELD(noiseY)
        .VX_FIELD(Noise)
        .VX_FIELD(rotationX)
        .VX_FIELD(rotationY)
        .VX_FIELD(rotationXtemp)
        .VX_FIELD(rotationYtemp)
        .VX_FIELD(originalRotation)
        .VX_FIELD(noisedeltaX)
        .VX_FIELD(noisedeltaY)
        .VX_FIELD(stunY)
        .VX_FIELD(breathHolderValtarget)
        .VX_FIELD(breathHolderVal)
        .VX_FIELD(clamXMin)
        .VX_FIELD(clamXMax)
        .VX_FIELD(clamYMin)
        .VX_FIELD(clamYMax)
        .VX_OP(CheckSensitivity)
        .VX_OP(Holdbreath)
        .VX_OP(Stun);
}

// Without an ObjectToRotate, the rig turns its own transform.
Transform& RotationController::Target() const {
    Entity* target = ObjectToRotate.get();
    return target ? target->transform() : transform();
}

void RotationController::OnStart() {
    // A rigid body on the rig must not turn it against the aim.
    if (RigidBody* body = entity()->GetComponent<RigidBody>()) body->SetFreezeRotation(true);
    // Captured once, before the first turn; the yaw and pitch angles are measured from this pose.
    originalRotation = Target().localRotation();
    CheckSensitivity();
    // These replace the scene's values, so yaw stops at -15 degrees on the negative side.
    clamXMin = -15;
    minimumX = -15;
}

void RotationController::CheckSensitivity() {
    // Both axes end up equal: when the setting matches no step, sensitivityX is kept and copied to
    // sensitivityY.
    const float value = SensitivityFor(StoredSensitivity(), sensitivityX);
    sensitivityX = value;
    sensitivityY = value;
}

float RotationController::SensitivityFor(float stored, float current) {
    // The comparison is exact, so a stored 2.5 matches no step and returns the current value.
    for (const SensitivityStep& step : kSensitivitySteps)
        if (stored == step.stored) return step.sensitivity;
    return current;
}

void RotationController::OnFrame() {
    const Time& time = world().time();
    const float dt = time.deltaTime;

    // A stun fades by a twentieth each frame: 10 becomes 9.5, then 9.025.
    stunY += (0 - stunY) / 20;

    if (Noise) {
        const float t = static_cast<float>(time.time);
        const int r1 = Random::Range(-10, 10);
        const int r2 = Random::Range(-10, 10);
        // The random factor divided by 5 lies between -2 and 2, and the division by 100 makes the
        // drift follow it slowly.
        noisedeltaX += dt * ((noiseX * (std::cos(t) * r1 / 5) - noisedeltaX) / 100);
        noisedeltaY += dt * ((noiseY * (std::sin(t) * r2 / 5) - noisedeltaY) / 100);
    } else {
        noisedeltaX = 0;
        noisedeltaY = 0;
    }

    // Input is already a per-frame travel and is not scaled by dt, whereas the noise is a rate and
    // is.
    rotationXtemp += mouseDirection.x * sensitivityX * sensitivityXMult + noisedeltaX * breathHolderVal * dt;
    rotationYtemp += mouseDirection.y * sensitivityY * sensitivityYMult + noisedeltaY * breathHolderVal * dt;

    // With a delayMouse of 3 and normal time, a gap of 9 degrees moves the angle by 3. A timeScale
    // of 0 holds the angle still. delayMouse must not be 0.
    rotationX += (rotationXtemp - rotationX) / delayMouse * time.timeScale;
    rotationY += (rotationYtemp - rotationY) / delayMouse * time.timeScale;

    // Hard yaw stops pin the target too, so a reversed drag acts at once.
    if (rotationX >= clamXMax) rotationX = rotationXtemp = clamXMax;
    if (rotationX <= clamXMin) rotationX = rotationXtemp = clamXMin;
    rotationX = ClampAngle(rotationX, minimumX, maximumX, clamXMin, clamXMax);

    rotationY = ClampAngleY(rotationY, minimumY, maximumY, clamYMin, clamYMax);
    // The target is clamped as well, so pitch input beyond a limit does not pile up and delay the
    // way back.
    rotationYtemp = ClampAngleY(rotationYtemp, minimumY, maximumY, clamYMin, clamYMax);

    const Quat yaw = Math::AngleAxis(rotationX, Math::kUp);
    // The negative x axis makes positive pitch look up. Stun is added only here, so it never
    // enters rotationY and disappears as it fades.
    const Quat pitch = Math::AngleAxis(rotationY + stunY, Vec3(-1, 0, 0));
    // Yaw stands left of pitch, so pitch turns about the already yawed axis and the two add no
    // roll.
    Target().SetLocalRotation(originalRotation * yaw * pitch);

    breathHolderVal += (breathHolderValtarget - breathHolderVal) / 10;
}

float RotationController::ClampAngle(float angle, float min, float max, float clamXMin, float clamXMax) {
    if (angle < clamXMin) angle = clamXMin;
    if (angle > clamXMax) angle = clamXMax;
    return Math::Clamp(angle, min, max);
}

float RotationController::ClampAngleY(float angle, float min, float max, float clamYMin, float clamYMax) {
    // The jump value is cut back by the final clamp. With thresholds of -50 and 50 and limits of
    // -60 and 60, an angle of 51 becomes 360 and then 60.
    if (angle < clamYMin) angle = -360;
    else if (angle > clamYMax) angle = 360;
    return Math::Clamp(angle, min, max);
}

}  // namespace vx::game
