#pragma once
// What the bot knows of the round a gun fires, read from the round's template the way the game
// launches it: one force on its body for one physics step. Tuning the template tunes the bot's
// lead and drop with it.
#include "engine/Codec.h"

namespace vx {
class World;
}  // namespace vx

namespace vx::app {

struct Projectile {
    float speed = 0;     // metres a second as it leaves the muzzle; 0 when it cannot be known
    bool falls = false;  // gravity bends its path

    // The round of template `round`. A template that cannot be built, or has no body or no
    // launch, is logged and gives speed 0, which the bot takes as arriving at once.
    static Projectile Of(World& world, const Prefab& round);
};

}  // namespace vx::app
