#pragma once
#include "engine/Behaviour.h"
#include "game/core/Refs.h"

namespace vx::game {

// The pause panel: stops game time and offers resume, restart and home. Going to the background
// (the window losing focus, the phone's home key) pauses a running level as the button does;
// coming back leaves it paused for the player to resume.
class Pause : public Behaviour {
    VX_COMPONENT(Pause, Behaviour)
public:
    Handle<Entity> pausePage;

    void OnStart() override;
    void OnBackground(bool paused) override;
    void PauseGame();
    void ClosePause();
    void LoadLoadedLevel();
    void LoadHome();

private:
    RefCheck ref_;
};

}  // namespace vx::game
