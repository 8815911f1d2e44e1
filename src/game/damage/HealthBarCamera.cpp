#include "game/damage/HealthBarCamera.h"

namespace vx::game {

Entity* HealthBarCamera::Find(World& world, const char* tag) {
    Entity* cached = camera_.get();
    // A found camera that went away since (destroyed, or retagged) is looked up again.
    if (known_ && (!found_ || (cached && cached->tag == tag))) return cached;
    Entity* camera = world.FindWithTag(tag);
    camera_ = Handle<Entity>(camera);
    found_ = camera != nullptr;
    known_ = true;
    return camera;
}

}  // namespace vx::game
