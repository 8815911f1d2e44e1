/*
 * Adds an enemy's removal to the train's shared count, then has the tagged train check whether its
 * group is cleared.
 */
#include "game/enemies/OnDestroyEnemy.h"

#include "engine/World.h"
#include "game/enemies/TrainMovement.h"

namespace vx::game {

VX_DESCRIBE(OnDestroyEnemy) {}

void OnDestroyEnemy::OnRemove() {
    TrainMovement::enemyCount += 1;
    if (Entity* train = world().FindWithTag("enemiesTrain"))
        if (auto* movement = train->GetComponent<TrainMovement>()) movement->CheckTargets();
}

}  // namespace vx::game
