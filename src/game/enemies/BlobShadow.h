#pragma once
// A soft dark disc (an oval for long vehicles) on the ground under a figure, so that soldiers and vehicles do not seem to
// float. It sits on a child of the figure beside that child's flat quad renderer; it casts a ray down
// from the figure and lays the disc on the nearest thing the ray meets, ignoring triggers and the
// figure's own colliders. The disc fades as the figure rises and hides when no ground is in reach.
//
// Rays are cast sparingly, since a crowd of figures would otherwise cast one each every frame: a
// figure that has not moved keeps its disc as it lies; one that moves has its disc follow it along
// the ground last found. The ground is looked for again at once when the collider it lies on moves
// or goes, once the figure has gone a share of the disc's radius from where it was last looked for,
// and a few times a second in any case (something new under a figure standing still).
#include <cstdint>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace vx {
class Collider;
class MeshRenderer;
class PhysicsWorld;
}

namespace vx::game {

class BlobShadow : public Behaviour {
    VX_COMPONENT(BlobShadow, Behaviour)
public:
    float radius = 0.6f;   // of the disc on the ground, metres
    float length = 0;      // along the figure's heading, metres, for long vehicles; 0: round
    float opacity = 0.5f;  // with the figure standing on the ground
    float reach = 30;      // how far below the figure ground is looked for; the disc fades out over it

    // Height of the ray's start above the figure's origin: a figure whose feet sink a little into
    // the ground still finds it.
    static constexpr float kRayStart = 0.5f;
    // Lift above the ground along its normal, against depth fighting with it.
    static constexpr float kLift = 0.04f;
    // The ground is looked for again once the figure is this share of `radius` away from where it
    // was last looked for (so the disc overhangs an edge by at most that much) ...
    static constexpr float kRecastShare = 0.5f;
    // ... and at least this often, in seconds (in the same frames for every shadow).
    static constexpr float kRecastSeconds = 0.25f;

    void OnLateFrame() override;
    // The disc's opacity at `height` metres above the ground.
    float OpacityAt(float height) const;

private:
    // What a ray down met: the nearest ground, or nothing in reach.
    struct Ground {
        bool found = false;
        Vec3 point{0};
        Vec3 normal{0, 1, 0};
        Handle<Collider> collider;  // what the disc lies on
        uint64_t version = 0;       // of its transform when the ray met it
    };
    // Casts from `start` down, passing through triggers and the figure's own colliders.
    Ground FindGround(PhysicsWorld* physics, const Entity& figure, const Vec3& start) const;
    // The point straight below `start` on the plane of the ground last found; false when that
    // plane is out of the ray's reach there (or stands on edge).
    bool FollowGround(const Vec3& start, Vec3& point) const;
    // The collider the disc lies on has moved or gone since the ray met it.
    bool GroundChanged() const;

    // What every frame reads comes first, together, then what a cast or a new lay reads.
    World* world_ = nullptr;  // the entity's, kept so that a frame does not read the entity for it
    uint64_t structureSeen_ = 0;  // the world's structure version when these were found:
    MeshRenderer* discKept_ = nullptr;
    const Transform* parentKept_ = nullptr;
    int64_t castTick_ = 0;      // the period of game time (of kRecastSeconds) of the last cast
    uint64_t figureSeen_ = 0;   // the figure's transform version when the disc was last laid
    Vec3 castFrom_{0};          // the figure's position at the last cast
    bool cast_ = false;         // a ray has been cast since the shadow started
    Ground ground_;
    Handle<MeshRenderer> disc_;  // the quad it lays on the ground
    PhysicsWorld* physics_ = nullptr;
    // What the disc's turn and size were last worked out from, and what they came to.
    bool laid_ = false;
    Quat laidTurn_{1, 0, 0, 0};
    Vec3 laidNormal_{0};
    Vec3 laidScale_{0};
    float laidRadius_ = 0;
    float laidLength_ = 0;
    Quat laidLocalTurn_{1, 0, 0, 0};
    Vec3 laidLocalScale_{0};
};

}  // namespace vx::game
