#pragma once
#include <vector>

#include "engine/World.h"

namespace vx {

class TweenRunner;

// Advances every active, enabled tween runner in the frame's animation step (step 7).
class TweenSystem final : public WorldSystem {
public:
    int Order() const override { return 0; }
    void Animate(World& world, float dt) override;

    void Add(TweenRunner* runner);
    void Remove(TweenRunner* runner);
    const std::vector<TweenRunner*>& runners() const { return runners_; }

private:
    std::vector<TweenRunner*> runners_;
};

}  // namespace vx
