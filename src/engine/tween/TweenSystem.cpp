#include "engine/tween/TweenSystem.h"

#include <algorithm>

#include "engine/tween/TweenRunner.h"

namespace vx {

void TweenSystem::Add(TweenRunner* runner) {
    if (std::find(runners_.begin(), runners_.end(), runner) == runners_.end()) runners_.push_back(runner);
}

void TweenSystem::Remove(TweenRunner* runner) {
    runners_.erase(std::remove(runners_.begin(), runners_.end(), runner), runners_.end());
}

void TweenSystem::Animate(World& world, float dt) {
    // Tweens only write transforms and colours while they advance; the calls they make
    // (updates, completions) wait until all have advanced, so a callback that adds, stops or
    // removes tweens or entities cannot disturb the walk.
    TweenRunner::Calls calls;
    const long frame = world.time().frameCount;
    for (TweenRunner* r : runners_)
        if (r->enabled) r->Advance(dt, frame, calls);
    for (auto& call : calls) call();
}

}  // namespace vx
