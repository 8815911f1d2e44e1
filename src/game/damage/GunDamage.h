#pragma once
// What one bullet of the selected gun does to each kind of target, and which gun is selected.
#include "engine/World.h"

namespace vx::game::GunDamage {

struct Row {
    int factor;       // hit points one bullet takes
    float barSteps;   // hits that empty the target's health bar
};

// Soldier body; any index outside 0-4 takes the last column's values.
Row SoldierBody(int gun);
// Enemy helicopter and tank; none for an index outside 0-8.
bool Helicopter(int gun, Row& row);
bool Tank(int gun, Row& row);

// The gun index of the level's gun controller; none when the scene has no guns.
bool SelectedGun(const World& world, int& gun);

}  // namespace vx::game::GunDamage
