#include "game/menus/Loading.h"

namespace vx::game {

std::string Loading::nextlevel;

VX_DESCRIBE(Loading) { t.VX_STATIC(nextlevel); }

}  // namespace vx::game
