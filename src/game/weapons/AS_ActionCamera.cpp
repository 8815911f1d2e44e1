#include "game/weapons/AS_ActionCamera.h"

#include "engine/World.h"
#include "game/weapons/AS_ActionPreset.h"

namespace vx::game {

VX_DESCRIBE(AS_ActionCamera) {
    t.VX_FIELD(ActionPresets)
        .VX_FIELD(PresetIndex)
        .VX_FIELD(Detected)
        .VX_FIELD(HitTarget)
        .VX_FIELD(ObjectTarget)
        .VX_FIELD(ObjectTargetRoot)
        .VX_FIELD(ObjectFollowing)
        .VX_FIELD(TimeScale);
}

void AS_ActionCamera::OnStart() {
    startFixedStep_ = world().time().fixedDeltaTime;
    started_ = true;
}

// A fixed step of 0 (time scale 0) stops physics without stopping the frame: the engine keeps
// frames running and does not bank the time spent without physics.
void AS_ActionCamera::OnFrame() {
    if (started_) world().time().fixedDeltaTime = startFixedStep_ * world().time().timeScale;
}

AS_ActionPreset* AS_ActionCamera::GetPresets() {
    if (ActionPresets.empty()) return nullptr;
    if (PresetIndex >= 0 && PresetIndex < static_cast<int>(ActionPresets.size())) current_ = ActionPresets[PresetIndex];
    return current_.get();
}

void AS_ActionCamera::ClearTarget() {
    ObjectTarget = {};
    ObjectTargetRoot = {};
    Detected = false;
    HitTarget = false;
}

}  // namespace vx::game
