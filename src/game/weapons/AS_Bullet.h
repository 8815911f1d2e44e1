#pragma once
// A bullet in flight. It is launched by one physics force, but what it hits is decided by rays
// it casts ahead of itself every frame and every physics step: each object a ray finds is
// handled once (pushed, marked with an impact effect, handed to its hit receiver). A bullet
// with a trigger volume (the grenade) also acts on contact with tagged objects.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Entity.h"
#include "engine/physics/PhysicsTypes.h"

namespace vx {
class PhysicsWorld;
class RigidBody;
}  // namespace vx

namespace vx::game {

class AS_ActionPreset;
class AS_BulletHiter;

class AS_Bullet : public Behaviour {
    VX_COMPONENT(AS_Bullet, Behaviour)
public:
    // Every layer but 2, 4, 26, 27 and 29.
    static constexpr int32_t ignoreWalkThru = -738197525;
    static constexpr uint32_t kRayMask = static_cast<uint32_t>(ignoreWalkThru);

    Prefab ParticleHit;
    float ForceShoot = 1500;
    int LifeTime = 3;
    int HitForce = 3000;
    int HitCountMax = 10;
    bool DestroyWhenHit = true;
    float BulletRaylength = 20;
    float RunningRaylength = 40;
    float FirstRaylength = 2000;
    std::vector<std::string> DestroyerTag{"scene"};
    bool destroyed = false;
    bool hited = false;
    bool TargetLocked = false;
    std::vector<Handle<Entity>> objectHittedList;
    Handle<Entity> targetLookat;
    Vec3 targetLookatOffset{0};
    bool cameraLook = false;
    int hitcount = 0;
    int targetcount = 0;
    Handle<AS_ActionPreset> actionPreset;
    Vec3 pointShoot{0};

    void OnStart() override;
    void OnFrame() override;
    void OnLateFrame() override;
    void OnPhysicsStep() override;
    void OnTriggerEntered(Collider& other) override;

    // One hit ray; true when it handled an object.
    bool RayShoot(bool first);
    void FirstDetectTarget();
    void RunningDetectTarget();

    // The receiver a hit on `object` goes to: its own, else the one on its hierarchy's root.
    static AS_BulletHiter* ReceiverOf(Entity& object);

private:
    void LookAhead(bool afterHit);
    float HitRayLength() const;
    // What follows the hit ray whether or not it was cast: the end of a flight that is over.
    void EndOfRays();
    // The look-ahead's nearest hit, if any: the camera looks, a receiver becomes the target.
    void Detected(const std::optional<RaycastHit>& hit);
    bool Ignored(const RaycastHit& hit) const;
    bool AlreadyHandled(const Entity& object) const;
    void HandleHit(const RaycastHit& hit, bool first);
    void MarkTarget(Entity& object, AS_BulletHiter& receiver, const Vec3& point);
    void SetRenderersShown(bool on);
    void EndFlight();

    PhysicsWorld* Physics();

    std::vector<RaycastHit> hits_;  // reused by every ray
    PhysicsWorld* physics_ = nullptr;
    Handle<RigidBody> body_;
    Handle<Entity> camera_;
    bool shown_ = false;
    bool hasTrigger_ = false;
    bool burstWaits_ = false;  // burst outside a physics step: goes after the next one
};

}  // namespace vx::game
