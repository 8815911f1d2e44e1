/*
 * Registers the recording orchestrator's operations so they can be called by name.
 */
#include "game/menus/MenuScenes.h"

namespace vx::game::test {

VX_DESCRIBE(RecordingOrchestrator) {
    t.VX_OP(SetReachedPage).VX_OP(MoreGames).VX_OP(ShowLeaderboard).VX_OP(ShowAcheivments);
}

}  // namespace vx::game::test
