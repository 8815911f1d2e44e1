#include "game/menus/LevelSelection.h"

namespace vx::game {

int LevelSelection::selectedLevel = 0;

VX_DESCRIBE(LevelSelection) { t.VX_STATIC(selectedLevel); }

}  // namespace vx::game
