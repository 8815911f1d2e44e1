#pragma once
#include <vector>

#include "engine/Behaviour.h"
#include "game/core/Refs.h"

namespace vx::game {

// The weapons train of the train levels: it carries the player's helicopter along its track,
// stops while a group of enemies is fought, moves the helicopter to its next firing position and
// releases the next group once the group is cleared.
class TrainMovement : public Behaviour {
    VX_COMPONENT(TrainMovement, Behaviour)
public:
    Handle<Entity> target;  // end of the track
    float speed = 0;
    float reachTime = 0;
    Handle<Entity> Helicopter;
    Handle<Entity> jeep;
    static int enemyCount;
    std::vector<int> allTargetList;
    std::vector<Handle<Entity>> allPositionsList;
    std::vector<Handle<Entity>> allEnemies;
    int currentArea = 1;
    float smoothPosition = 0;
    float smoothRotation = 0;

    void OnCreate() override;
    void OnFrame() override;

    void ActivateTrain();
    void ActivateArea();
    void CheckTargets();

private:
    // The removals that clear group `area` (1-based), or -1 after an error in the log.
    int TargetOf(int area);
    void MoveHelicopterTo(int entry);

    RefCheck ref_;
    Vec3 heading_{0, 0, 1};  // last direction of travel, to back away along it from the track's end
};

}  // namespace vx::game
