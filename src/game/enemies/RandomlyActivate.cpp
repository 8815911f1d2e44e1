/*
 * Hides each listed object and health bar at creation, then shows one drawn index from both lists.
 * The shared index is what pairs an object with its bar.
 */
#include "game/enemies/RandomlyActivate.h"

#include "engine/Entity.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace vx::game {

VX_DESCRIBE(RandomlyActivate) { t.VX_FIELD(allObjects).VX_FIELD(allHealthGui).VX_FIELD(randomObjectNumber); }

namespace {
// An index past the end or an empty handle is skipped, which lets a bar list shorter than
// allObjects go through the same loop.
void Show(const std::vector<Handle<Entity>>& list, size_t i, bool on) {
    if (i < list.size())
        if (Entity* e = list[i].get()) e->SetActive(on);
}
}  // namespace

void RandomlyActivate::OnCreate() {
    const std::string where = entity()->Path();
    if (allObjects.empty()) {
        Log::Error("RandomlyActivate on '{}': allObjects is empty; nothing to show", where);
        return;
    }
    // A bar list of another length is a data slip: alternatives without a bar still show.
    if (allHealthGui.size() != allObjects.size())
        Log::Error("RandomlyActivate on '{}': {} health bars for {} objects", where, allHealthGui.size(),
                   allObjects.size());
    for (size_t i = 0; i < allObjects.size(); ++i) {
        Show(allObjects, i, false);
        Show(allHealthGui, i, false);
    }
    // The upper bound is exclusive: three objects draw 0, 1 or 2.
    randomObjectNumber = Random::Range(0, static_cast<int>(allObjects.size()));
    Show(allObjects, size_t(randomObjectNumber), true);
    Show(allHealthGui, size_t(randomObjectNumber), true);
}

}  // namespace vx::game
