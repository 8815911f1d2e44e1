/*
 * Holds the probe's static members and the operations that need the world, and describes its
 * fields and operations to the reflection system by name. The journal is not part of that
 * description, so SceneTest empties it by hand.
 */
#include "support/SceneProbe.h"

#include "engine/World.h"
#include "engine/scene/SceneManager.h"

namespace vx::test {
int SceneProbe::counter = 0;
std::vector<std::string> SceneProbe::journal;

void SceneProbe::GoTo(std::string scene) { world().GetSystem<SceneManager>().LoadScene(scene); }
void SceneProbe::Spawn() { world().Instantiate(spawn, transform().position(), Math::kIdentity); }
}  // namespace vx::test

using vx::test::ProbeStats;
using vx::test::SceneProbe;
VX_DESCRIBE_RECORD(ProbeStats) { t.VX_FIELD(level).VX_FIELD(title).VX_FIELD(owner); }
VX_DESCRIBE(SceneProbe) {
    t.VX_FIELD(hp).VX_FIELD(speed).VX_FIELD(label).VX_FIELD(offset).VX_FIELD(tint).VX_FIELD(list);
    t.VX_FIELD(target).VX_FIELD(peer).VX_FIELD(group).VX_FIELD(spawn).VX_FIELD(stats);
    t.VX_STATIC(counter).VX_OP(Hit).VX_OP(Heal).VX_OP(Rename).VX_OP(Spawn).VX_OP(GoTo);
}
