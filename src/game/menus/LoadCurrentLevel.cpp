/*
 * Stores this button's level as the chosen one, starts the fade-out and opens the gun shop once
 * the fade had time to finish.
 */
#include "game/menus/LoadCurrentLevel.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "game/core/SceneFlow.h"
#include "game/menus/BgFade.h"
#include "game/menus/LevelSelection.h"

namespace vx::game {

VX_DESCRIBE(LoadCurrentLevel) { t.VX_FIELD(currentLevel).VX_OP(LoadLevel).VX_OP(LoadNext); }

void LoadCurrentLevel::LoadLevel() {
    LevelSelection::selectedLevel = currentLevel;
    BgFade::FadeOutNamed("BgFadeObj");
    // Equals the default fadeOutTime of BgFade; a longer fade needs a longer wait here.
    Schedule("LoadNext", 0.3f);
}

void LoadCurrentLevel::LoadNext() {
    SceneFlow::Load("GunSelection");
    Log::Info("clicked");
}

}  // namespace vx::game
