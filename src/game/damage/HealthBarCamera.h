#pragma once
// The camera the enemies' health bars project through, looked up by tag for all bars rather than
// once per bar (a tag look-up walks the whole scene, so per bar it made a crowd's cost grow with
// the square of its size), and again only when the answer can have changed: the scene's shape or
// a tag changed, the camera found went off, or an entity with the tag came on (it may come first).
// Switches of other objects (a magazine shown and hidden by a reload) leave it standing. It also
// says whether the camera has a clear view of a bar's target, so that a bar does not show through
// the building its enemy is behind.
#include <cstdint>
#include <string>
#include <string_view>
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
    // The tag of the camera the bars project through.
    static constexpr std::string_view kTag = "HealthCamera";
    // The first active entity tagged kTag now, as World::FindWithTag finds it.
    Entity* Find(World& world);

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

    void EntityActiveChanged(Entity& e, bool active) override;

private:
    enum class Sight { kHidden, kOwnFigure, kPassed };
    static Sight SightOf(const RaycastHit& hit, const Entity& target);
    // Sees, toward the target's place `at`; `hider` is set to what hid it, if anything did.
    bool Cast(PhysicsWorld& physics, const Vec3& eye, const Vec3& at, const Entity& target, Handle<Collider>& hider);

    bool known_ = false;
    uint64_t structure_ = 0;  // the world's structure version and the tags' version then
    uint64_t tags_ = 0;
    const Entity* found_ = nullptr;  // what was found, only compared with (the handle is read)
    Handle<Entity> camera_;
    PhysicsWorld* physics_ = nullptr;
    std::vector<RaycastHit> hits_;
};

}  // namespace vx::game
