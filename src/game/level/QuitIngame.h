#pragma once
#include "engine/Behaviour.h"
#include "game/core/Refs.h"

namespace vx::game {

// The in-level quit page: toggled by the back control; stops game time while shown.
class QuitIngame : public Behaviour {
    VX_COMPONENT(QuitIngame, Behaviour)
public:
    bool quitIsShowing = false;
    Handle<Entity> quitPage;

    void OnStart() override;
    void CheckQuit();
    void ShowPage();
    void HidePage();
    void QuitApp();

private:
    RefCheck ref_;
};

}  // namespace vx::game
