#pragma once
// The camera the enemies' health bars project through, looked up by tag once a frame for all
// bars rather than once per bar: a tag look-up walks the whole scene, so per bar it made a
// crowd's cost grow with the square of its size.
#include "engine/Entity.h"
#include "engine/World.h"

namespace vx::game {

class HealthBarCamera : public WorldSystem {
public:
    // The first active entity tagged `tag` this frame, as World::FindWithTag finds it.
    Entity* Find(World& world, const char* tag);

    void BeginFrame(World&) override { known_ = false; }
    void EntityActiveChanged(Entity&, bool) override { known_ = false; }

private:
    bool known_ = false;
    bool found_ = false;
    Handle<Entity> camera_;
};

}  // namespace vx::game
