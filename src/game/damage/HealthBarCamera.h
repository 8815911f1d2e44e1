#pragma once
// The camera the enemies' health bars project through, looked up by tag once a frame for all
// bars rather than once per bar: a tag look-up walks the whole scene, so per bar it made a
// crowd's cost grow with the square of its size. It also says whether the camera has a clear
// view of a bar's target, so that a bar does not show through the building its enemy is behind.
#include <vector>

#include "engine/Entity.h"
#include "engine/World.h"
#include "engine/physics/PhysicsTypes.h"

namespace vx::game {

class HealthBarCamera : public WorldSystem {
public:
    // The first active entity tagged `tag` this frame, as World::FindWithTag finds it.
    Entity* Find(World& world, const char* tag);

    // True unless something solid stands between `eye` and `target`: not a trigger, not the
    // player's own rig ("Player"), and not a part of the figure `target` belongs to (a collider
    // whose hit receiver's root is `target` or above it). Layer 2 hides nothing, as it stops no ray.
    bool Sees(World& world, const Vec3& eye, const Entity& target);

    void BeginFrame(World&) override { known_ = false; }
    void EntityActiveChanged(Entity&, bool) override { known_ = false; }

private:
    enum class Sight { kHidden, kOwnFigure, kPassed };
    static Sight SightOf(const RaycastHit& hit, const Entity& target);

    bool known_ = false;
    bool found_ = false;
    Handle<Entity> camera_;
    std::vector<RaycastHit> hits_;
};

}  // namespace vx::game
