#pragma once
// The base of every shootable object's hit receiver. A bullet that meets an object hands the
// hit to the receiver on that object (or on the root of its hierarchy) through OnHit; the
// kinds of receiver (body, head, board, box, tank, helicopter) override it.
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Entity.h"
#include "engine/audio/AudioClip.h"
#include "engine/physics/PhysicsTypes.h"

namespace vx::game {

class AS_Bullet;

class AS_BulletHiter : public Behaviour {
    VX_COMPONENT(AS_BulletHiter, Behaviour)
public:
    Vec3 PositionFocusOffset{0};  // last aim point on this object, relative to its position
    Prefab ParticleHit;           // impact effect the bullet creates at the hit point
    Handle<Entity> RootObject;    // the object that owns this receiver; itself when left empty
    std::vector<AudioClip> Sounds;
    Prefab Blood;                 // second effect created with ParticleHit

    void OnCreate() override;

    // A hit sound at `point`: a temporary emitter "SoundHit" that plays one of `Sounds`.
    void AddAudio(const Vec3& point);

    // Called by a bullet once per bullet. The base receiver takes no damage.
    virtual void OnHit(const RaycastHit& hit, AS_Bullet& bullet) {}
};

}  // namespace vx::game
