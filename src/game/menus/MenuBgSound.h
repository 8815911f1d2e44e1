#pragma once
#include "engine/Behaviour.h"

namespace vx::game {

// The menu music: one object that lives on from menu screen to menu screen and goes when the
// loading screen opens, so the music stops before a level.
class MenuBgSound : public Behaviour {
    VX_COMPONENT(MenuBgSound, Behaviour)
public:
    static bool created;

    void OnCreate() override;
    void OnRemove() override;

private:
    void SceneLoaded(const std::string& scene);
    int listener_ = 0;
    bool kept_ = false;  // this is the one that lives on
};

}  // namespace vx::game
