#include "game/menus/MainMenu.h"

#include "engine/World.h"
#include "engine/tween/Tween.h"
#include "game/services/PluginManagerCalls.h"
#include "platform/Analytics.h"

namespace vx::game {

Handle<MainMenu> MainMenu::_instance;
std::string MainMenu::currentSceneLoaded;

VX_DESCRIBE(MainMenu) {
    t.VX_FIELD(title)
        .VX_FIELD(playBtn)
        .VX_FIELD(settingsBtn)
        .VX_FIELD(mgBtn)
        .VX_FIELD(achBtn)
        .VX_FIELD(lbBtn)
        .VX_FIELD(bullet)
        .VX_FIELD(bulletParticle)
        .VX_FIELD(bulletParticleBlast)
        .VX_FIELD(gPlus)
        .VX_STATIC(_instance)
        .VX_STATIC(currentSceneLoaded);
}

void MainMenu::OnStart() {
    _instance = this;
    // The desktop window keeps the screen awake while it is open, so there is nothing to ask here.
    PluginManagerCalls::SetReachedPage(PluginManagerCalls::kMenuPage);
    if (Entity* camera = world().FindWithTag("TweenCamera"))
        Tween::MoveTo(camera, Axes{.x = 53.6f}, {.time = 15, .ease = Ease::Linear, .loop = LoopType::PingPong});
    platform::Analytics::DesignEvent("MENU");
}

}  // namespace vx::game
