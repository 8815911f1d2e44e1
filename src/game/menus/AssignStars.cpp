/*
 * Hides the stars of a level button, then shows as many from the front of the list as the stored
 * rating says.
 */
#include "game/menus/AssignStars.h"

#include "engine/Entity.h"
#include "game/core/PrefKeys.h"

namespace vx::game {

VX_DESCRIBE(AssignStars) { t.VX_FIELD(currentLevel).VX_FIELD(stars).VX_OP(CheckStars); }

void AssignStars::OnStart() {
    for (const Handle<Entity>& star : stars)
        if (Entity* e = star.get()) e->SetActive(false);
    CheckStars();
}

void AssignStars::CheckStars() {
    const int shown = Pref::LevelStars(currentLevel);
    if (shown < 1 || shown > 3) return;  // unplayed, or a value no result screen writes
    // A rating of 2 activates stars 0 and 1; a shorter list ends the loop early.
    for (int i = 0; i < shown && i < static_cast<int>(stars.size()); ++i)
        if (Entity* e = stars[static_cast<size_t>(i)].get()) e->SetActive(true);
}

}  // namespace vx::game
