/*
 * Keeps, per world, the list of active settings components and picks the current one from it.
 * Activation and detachment both pass through Track, which edits the list, and Current reads it
 * without changing it.
 */
#include "engine/render/RenderSettings.h"

#include <algorithm>
#include <vector>

#include "engine/Entity.h"
#include "engine/World.h"

namespace vx {
namespace {

// The active settings of a world, in the order they became active.
class RenderSettingsList final : public WorldSystem {
public:
    std::vector<RenderSettings*> items;
};

void Track(RenderSettings& s, bool active) {
    Entity* e = s.entity();
    if (!e) return;
    // Both tests must hold: a call with active true under an inactive parent takes the removing
    // branch.
    if (active && e->IsActiveInHierarchy()) {
        auto& items = e->world().GetSystem<RenderSettingsList>().items;
        // A repeated activation keeps the first position, so it does not change which settings
        // win.
        if (std::find(items.begin(), items.end(), &s) == items.end()) items.push_back(&s);
    } else if (auto* list = e->world().FindSystem<RenderSettingsList>()) {
        list->items.erase(std::remove(list->items.begin(), list->items.end(), &s), list->items.end());
    }
}

}  // namespace

VX_DESCRIBE(RenderSettings) {
    t.VX_FIELD(enabled)
        .VX_FIELD(ambientLight)
        .VX_FIELD(skyTop)
        .VX_FIELD(skyHorizon)
        .VX_FIELD(skyBottom)
        .VX_FIELD(fog)
        .VX_FIELD(fogColor)
        .VX_FIELD(fogStartDistance)
        .VX_FIELD(fogEndDistance);
}

const RenderSettings* RenderSettings::Current(const World& world) {
    const auto* list = world.FindSystem<RenderSettingsList>();
    if (!list) return nullptr;
    for (const RenderSettings* s : list->items)
        if (s->enabled) return s;
    return nullptr;
}

void RenderSettings::OnActiveChanged(bool active) { Track(*this, active); }
void RenderSettings::OnDetached() { Track(*this, false); }

}  // namespace vx
