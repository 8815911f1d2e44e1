/*
 * Schedules close() to run `val` seconds after start, which then switches its own entity off. In
 * the scene TutorialHelp1 it first calls the GameManager behaviour, found by type name, so the
 * game goes on before the hint disappears.
 */
#include "game/aim/swipedisable.h"

#include "engine/ByTypeName.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/scene/SceneManager.h"

namespace vx::game {

VX_DESCRIBE(swipedisable) { t.VX_FIELD(val).VX_OP(close); }

void swipedisable::OnStart() { Schedule("close", static_cast<float>(val)); }

void swipedisable::close() {
    const SceneManager* scenes = world().FindSystem<SceneManager>();
    if (scenes && scenes->activeScene() == "TutorialHelp1") {
        Log::Info("making false");
        if (auto* level = dynamic_cast<Behaviour*>(byname::FindComponent(world(), "GameManager")))
            level->Call("ContinueGameAfterTutoril");
    }
    Log::Info("making false");
    entity()->SetActive(false);
}

}  // namespace vx::game
