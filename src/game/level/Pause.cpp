/*
 * Stops and restarts a level by setting timeScale to 0 and back to 1, with the pause panel taking
 * the HUD's place meanwhile. Each way out of the panel restores timeScale first, then either
 * resumes play or loads the "Loading" scene with the target in Loading::nextlevel. Controller, HUD
 * and panel are each tested before use, so PauseGame still stops time when one is absent.
 */
#include "game/level/Pause.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "game/core/SceneFlow.h"
#include "game/level/GameManager.h"
#include "game/level/HUD.h"
#include "game/menus/Loading.h"

namespace vx::game {

VX_DESCRIBE(Pause) {
    t.VX_FIELD(pausePage).VX_OP(PauseGame).VX_OP(ClosePause).VX_OP(LoadLoadedLevel).VX_OP(LoadHome);
}

namespace {
Entity* LevelHud() {
    GameManager* gm = GameManager::_instance.get();
    return gm ? gm->_hud.get() : nullptr;
}
}  // namespace

void Pause::OnStart() {
    if (Entity* page = ref_(*this, pausePage, "pausePage")) page->SetActive(false);
}

void Pause::OnBackground(bool paused) {
    Entity* hud = LevelHud();
    // Read without ref_, so a scene with no panel isn't reported here; it just doesn't pause by
    // itself.
    Entity* page = pausePage.get();
    // Only a level in play: not over a result screen, nor when the panel is up already.
    if (!paused || !hud || !hud->IsActiveSelf() || !page || page->IsActiveSelf()) return;
    PauseGame();
}

void Pause::PauseGame() {
    if (GameManager* gm = GameManager::_instance.get()) gm->DisableControlSwipe();
    if (Entity* hud = LevelHud()) hud->SetActive(false);
    if (Entity* page = ref_(*this, pausePage, "pausePage")) page->SetActive(true);
    world().time().timeScale = 0;
}

void Pause::ClosePause() {
    world().time().timeScale = 1;
    if (Entity* page = ref_(*this, pausePage, "pausePage")) page->SetActive(false);
    if (Entity* hud = LevelHud()) hud->SetActive(true);
    if (GameManager* gm = GameManager::_instance.get()) {
        // A hit just before the pause can leave the splatter showing, so it is cleared almost at
        // once.
        if (HUD* h = gm->hud()) h->FadeSplatter(0, 0.01f);
        gm->EnableControl();
    }
}

void Pause::LoadLoadedLevel() {
    world().time().timeScale = 1;
    const std::string scene = SceneFlow::ActiveSceneName();
    Log::Info("l level name {}", scene);
    // The active scene names itself as the next level, which makes this a restart.
    Loading::nextlevel = scene;
    SceneFlow::Load("Loading");
}

void Pause::LoadHome() {
    world().time().timeScale = 1;
    Loading::nextlevel = "Menu";
    SceneFlow::Load("Loading");
}

}  // namespace vx::game
