/*
 * Adds kills, head shots and rewards to the level's static counters, found by name, and has the
 * running level check its targets. Kill raises the counters before the check, so the check already
 * sees the new kill; HeadShot adds without a check.
 */
#include "game/damage/KillReport.h"

#include <string_view>

#include "engine/Reflection.h"
#include "engine/World.h"
#include "engine/ByTypeName.h"

namespace vx::game::KillReport {

namespace {
constexpr std::string_view kLevel = "GameManager";

void AddTo(std::string_view name, int amount) {
    const StaticFieldInfo* field = Types::FindStatic(kLevel, name);
    if (!field) return;
    const Json value = field->get();
    // A value that is not an integer stays untouched, just like a name that is not registered.
    if (value.is_number_integer()) field->set(value.get<int>() + amount);
}

void CheckTargets(const World& world) {
    const StaticFieldInfo* instance = Types::FindStatic(kLevel, "_instance");
    if (!instance) return;
    const Json path = instance->get();
    if (!path.is_string()) return;  // no level controller running
    if (Behaviour* level = byname::FindBehaviour(world.FindPath(path.get<std::string>()), kLevel, false))
        level->Call("CheckTargets");
}
}  // namespace

void Kill(const World& world, int reward) {
    AddTo("EnemyCount", 1);
    AddTo("enemiesKilled", 1);
    AddTo("levelReward", reward);
    CheckTargets(world);
}

void HeadShot(int reward) {
    AddTo("headShot", 1);
    AddTo("levelReward", reward);
}

}  // namespace vx::game::KillReport
