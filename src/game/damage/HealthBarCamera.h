#pragma once
// The camera the enemies' health bars project through, looked up by tag once a frame for all
// bars rather than once per bar: a tag look-up walks the whole scene, so per bar it made a
// crowd's cost grow with the square of its size. It also says whether the camera has a clear
// view of a bar's target, so that a bar does not show through the building its enemy is behind.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Entity.h"
#include "engine/World.h"
#include "engine/physics/PhysicsTypes.h"

namespace vx {
class Collider;
class PhysicsWorld;
}  // namespace vx

namespace vx::game {

class HealthBarCamera : public WorldSystem {
public:
    // The first active entity tagged `tag` this frame, as World::FindWithTag finds it.
    Entity* Find(World& world, const std::string& tag);

    // What a bar's last look at its target found, kept by the bar.
    struct Look {
        bool done = false;
        bool seen = true;
        Vec3 eye{0};
        Vec3 target{0};
        Handle<Collider> hider;  // the solid thing that stood in the way, if one did
        Vec3 hiderAt{0};
        int64_t period = 0;  // of game time (kLookSeconds) when it was done
    };
    // True unless something solid stands between `eye` and `target`: not a trigger, not the
    // player's own rig ("Player"), and not a part of the figure `target` belongs to (a collider
    // whose hit receiver's root is `target` or above it). Layer 2 hides nothing, as it stops no ray.
    // Looked for again only when the answer may have changed: when the eye or the target has moved
    // by more than kLookMove since, or the thing in the way has moved, gone or been switched off,
    // and a few times a second in any case (something new in the way). A look is a ray per bar,
    // and a crowd's bars would otherwise cast one each every frame.
    bool Sees(World& world, const Vec3& eye, const Entity& target, Look& last);

    static constexpr float kLookMove = 0.1f;
    // In the same frames as the shadows' periodic rays, so that they share the physics update.
    static constexpr float kLookSeconds = 0.25f;

    void BeginFrame(World&) override { known_ = false; }
    void EntityActiveChanged(Entity&, bool) override { known_ = false; }

private:
    enum class Sight { kHidden, kOwnFigure, kPassed };
    static Sight SightOf(const RaycastHit& hit, const Entity& target);
    // Sees, toward the target's place `at`; `hider` is set to what hid it, if anything did.
    bool Cast(PhysicsWorld& physics, const Vec3& eye, const Vec3& at, const Entity& target, Handle<Collider>& hider);

    bool known_ = false;
    bool found_ = false;
    Handle<Entity> camera_;
    PhysicsWorld* physics_ = nullptr;
    std::vector<RaycastHit> hits_;
};

}  // namespace vx::game
