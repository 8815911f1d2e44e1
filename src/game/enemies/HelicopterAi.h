#pragma once
#include <vector>

#include "engine/Behaviour.h"
#include "game/core/Refs.h"

namespace vx::game {

// An enemy helicopter: flies in to its approach point once switched on, then strafes the player
// from two hover positions in turn, with a banked turn on every move between them.
class HelicopterAi : public Behaviour {
    VX_COMPONENT(HelicopterAi, Behaviour)
public:
    Handle<Entity> target;         // approach point
    Handle<Entity> reachedTarget;  // first hover position
    Handle<Entity> changeTarget;   // second hover position
    bool isRunning = true;
    bool isReached = false;
    float distance = 0;
    float smoothPosition = 0;  // seconds per move between the hover positions
    float smoothRotation = 0;  // seconds per turn
    float speed = 0;
    std::vector<Handle<Entity>> guns;
    bool isActive = true;

    void OnCreate() override;
    void OnFrame() override;

    void Shoot();
    void ShakeScreen();
    Routine HelicopterBehaviour();

private:
    // Moves to `spot`, banking by `bank` degrees of roll on the way and levelling out after 2 s.
    void MoveTo(const Handle<Entity>& spot, const char* field, float bank);

    RefCheck ref_;
};

}  // namespace vx::game
