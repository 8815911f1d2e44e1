#include "app/autoplay/Projectile.h"

#include <cmath>

#include "engine/Entity.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneManager.h"
#include "game/weapons/AS_Bullet.h"

namespace vx::app {

Projectile Projectile::Of(World& world, const Prefab& round) {
    if (round.empty()) return {};
    // A detached copy: nothing of it runs, and it is gone again before the next frame.
    SceneBuilder builder(world, world.GetSystem<SceneManager>().LogSink());
    const std::unique_ptr<Entity> copy = builder.BuildTemplate(round.name);
    if (!copy) {
        Log::Error("autoplay: the round '{}' cannot be read; its flight is taken as instant", round.name);
        return {};
    }
    const RigidBody* body = copy->GetComponent<RigidBody>();
    const game::AS_Bullet* launch = copy->GetComponent<game::AS_Bullet>();
    if (!body || !launch) {
        Log::Error("autoplay: the round '{}' has no {}; its flight is taken as instant", round.name,
                   body ? "AS_Bullet" : "RigidBody");
        return {};
    }
    // The launch is one force over one physics step, worked as the physics applies it (a body
    // without a usable mass weighs 1 there).
    const float mass = std::isfinite(body->mass) && body->mass > 0 ? body->mass : 1.0f;
    const float speed = launch->ForceShoot * world.time().fixedDeltaTime * (1.0f / mass);
    if (!std::isfinite(speed)) {
        Log::Error("autoplay: the round '{}' has no launch speed (force {}); its flight is taken as instant", round.name,
                   launch->ForceShoot);
        return {};
    }
    return {speed, body->useGravity};
}

}  // namespace vx::app
