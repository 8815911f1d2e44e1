#pragma once
// Every kill, whatever made it, is reported to the level controller the same way: the counts
// and the reward go up first, then the controller checks the current area's target. The
// controller is reached through its registered statics and operation names, so a scene
// without one simply counts nothing.
namespace vx {
class World;
}

namespace vx::game::KillReport {

inline constexpr int kSoldierReward = 100;
inline constexpr int kHeadShotReward = 150;
inline constexpr int kTankReward = 200;
inline constexpr int kHelicopterReward = 500;

// EnemyCount and enemiesKilled up by one, `reward` added to levelReward, then CheckTargets.
void Kill(const World& world, int reward);
// headShot up by one and `reward` added to levelReward; the kill itself is reported by Kill.
void HeadShot(int reward);

}  // namespace vx::game::KillReport
