#pragma once
// What a won level pays and how it is rated: the fixed coin reward per level and the star rule.
namespace vx::game::LevelRewards {

inline constexpr int kLevels = 20;

bool IsLevel(int level);
// Coins for levels 2-20; level 1 pays `levelOneReward` (a setting of the screen); 0 otherwise.
int RewardForLevel(int level, int levelOneReward);
// One star for the win, one when the level's kill condition holds, one when the clock's whole
// minutes are within the level's limit. Levels outside 1-20 are rated like the late levels.
int StarsFor(int level, int enemiesKilled, int headShot, int minutes);

}  // namespace vx::game::LevelRewards
