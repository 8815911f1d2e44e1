#pragma once
#include "engine/Behaviour.h"
#include "game/core/Refs.h"

namespace vx::game {

// The pause panel: stops game time and offers resume, restart and home.
class Pause : public Behaviour {
    VX_COMPONENT(Pause, Behaviour)
public:
    Handle<Entity> pausePage;

    void OnStart() override;
    void PauseGame();
    void ClosePause();
    void LoadLoadedLevel();
    void LoadHome();

private:
    RefCheck ref_;
};

}  // namespace vx::game
