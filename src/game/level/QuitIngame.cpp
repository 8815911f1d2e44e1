/*
 * Shows and hides the quit page over a level, stopping game time and the controls while it is up.
 * CheckQuit toggles between the two by quitIsShowing, and QuitApp leaves for the menu through the
 * "Loading" scene.
 */
#include "game/level/QuitIngame.h"

#include "engine/World.h"
#include "game/core/SceneFlow.h"
#include "game/level/GameManager.h"
#include "game/menus/Loading.h"

namespace vx::game {

VX_DESCRIBE(QuitIngame) {
    t.VX_FIELD(quitIsShowing)
        .VX_FIELD(quitPage)
        .VX_OP(CheckQuit)
        .VX_OP(ShowPage)
        .VX_OP(HidePage)
        .VX_OP(QuitApp);
}

// HidePage also sets timeScale to 1 and enables the controls, so both happen 0.1 s after the
// start.
void QuitIngame::OnStart() { Schedule("HidePage", 0.1f); }

void QuitIngame::CheckQuit() {
    if (quitIsShowing) HidePage();
    else ShowPage();
}

void QuitIngame::ShowPage() {
    if (GameManager* gm = GameManager::_instance.get()) gm->DisableControlSwipe();
    world().time().timeScale = 0;
    if (Entity* page = ref_(*this, quitPage, "quitPage")) page->SetActive(true);
    // Set even when the page is missing, so the next CheckQuit still restarts time.
    quitIsShowing = true;
}

void QuitIngame::HidePage() {
    world().time().timeScale = 1;
    if (Entity* page = ref_(*this, quitPage, "quitPage")) page->SetActive(false);
    quitIsShowing = false;
    if (GameManager* gm = GameManager::_instance.get()) gm->EnableControl();
}

void QuitIngame::QuitApp() {
    world().time().timeScale = 1;
    Loading::nextlevel = "Menu";
    SceneFlow::Load("Loading");
}

}  // namespace vx::game
