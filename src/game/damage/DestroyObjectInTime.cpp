/*
 * Asks the world once, on creation, to destroy the entity after `time`.
 */
#include "game/damage/DestroyObjectInTime.h"

#include "engine/World.h"

namespace vx::game {

VX_DESCRIBE(DestroyObjectInTime) { t.VX_FIELD(time); }

void DestroyObjectInTime::OnCreate() { world().Destroy(entity(), time); }

}  // namespace vx::game
