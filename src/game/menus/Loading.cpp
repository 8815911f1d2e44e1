/*
 * Carries the name of the next scene across a scene change in the static nextlevel. LoadThrough
 * sets the name and opens "Loading"; there OnStart schedules NextScene, which starts the
 * asynchronous load, and OnFrame turns its progress into the bar and the percentage.
 */
#include "game/menus/Loading.h"

#include <cmath>

#include "engine/Math.h"
#include "engine/World.h"
#include "game/core/SceneFlow.h"
#include "game/core/SceneFx.h"

namespace vx::game {

std::string Loading::nextlevel;
Handle<Loading> Loading::instance;
Handle<Loading> Loading::_instance;

VX_DESCRIBE(Loading) {
    t.VX_FIELD(fillBar)
        .VX_FIELD(progressTxt)
        .VX_FIELD(progressScaleValue)
        .VX_STATIC(nextlevel)
        .VX_STATIC(instance)
        .VX_STATIC(_instance)
        .VX_OP(NextScene);
}

Loading* Loading::Instance() {
    if (!_instance) {
        if (World* w = World::Current()) _instance = w->FindObjectOfType<Loading>();
    }
    return _instance.get();
}

void Loading::LoadThrough(std::string_view scene) {
    nextlevel = std::string(scene);
    SceneFlow::Load("Loading");
}

// A progress of 0.5 fills the bar to 0.575; 0.9 gives 1.035, which is clamped to 1.
float Loading::BarValue(float progress) { return std::isfinite(progress) ? Math::Clamp01(progress * 1.15f) : 0.0f; }

std::string Loading::PercentText(float progress) {
    if (!std::isfinite(progress)) progress = 0;
    // In float, as the bar is; nearbyint rounds halves to even under the default rounding mode.
    const float percent = std::nearbyint(progress * 100.0f * 1.115f);
    // A progress of 0.5 gives 55.75 and reads "56%"; 0.9 gives about 100.35 and reads "100%". The
    // integer cast keeps to_string from printing decimals.
    return std::to_string(static_cast<long long>(percent)) + "%";
}

void Loading::OnStart() {
    instance = this;
    Schedule("NextScene", 0.1f);
    progressScaleValue = 0;
    // Without a target the menu is loaded; the name is settled here before NextScene reads it 0.1
    // s later.
    if (nextlevel.empty()) nextlevel = "Menu";
}

void Loading::NextScene() { AsyncOperationObj = world().GetSystem<SceneManager>().LoadSceneAsync(nextlevel); }

void Loading::OnFrame() {
    // The pointer is empty until NextScene has run, and a failed load leaves the last shown
    // progress standing.
    if (AsyncOperationObj && !AsyncOperationObj->failed) ShowProgress(AsyncOperationObj->progress);
}

void Loading::ShowProgress(float progress) {
    progressScaleValue = BarValue(progress);
    if (Entity* bar = ref_(*this, fillBar, "fillBar")) fx::SetFill(bar, progressScaleValue);
    if (Entity* text = ref_(*this, progressTxt, "progressTxt")) fx::SetText(text, PercentText(progress));
}

}  // namespace vx::game
