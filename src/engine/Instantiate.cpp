// Placeholder until templates are built from scene data.
#include "engine/Log.h"
#include "engine/World.h"

namespace vx {
Entity* World::Instantiate(const Prefab& prefab, const Vec3&, const Quat&, Entity*) {
    Log::Error("Instantiate('{}'): templates are not available yet", prefab.name);
    return nullptr;
}
Entity* World::Instantiate(const Entity& original, const Vec3&, const Quat&, Entity*) {
    Log::Error("Instantiate('{}'): copies are not available yet", original.name);
    return nullptr;
}
}  // namespace vx
