#pragma once
#include <string>

#include "engine/Behaviour.h"

namespace vx::game {

// The main menu: reports the menu page, and sets the backdrop camera drifting to and fro.
class MainMenu : public Behaviour {
    VX_COMPONENT(MainMenu, Behaviour)
public:
    static Handle<MainMenu> _instance;
    // The menu scene in use, for the back navigation of the screens that record it.
    static std::string currentSceneLoaded;

    Handle<Entity> title, playBtn, settingsBtn, mgBtn, achBtn, lbBtn;
    Handle<Entity> bullet, bulletParticle, bulletParticleBlast, gPlus;

    void OnStart() override;
};

}  // namespace vx::game
