/*
 * Looks up a level's coins and star rule in two constant tables and keeps no state, so the same
 * arguments give the same result.
 */
#include "game/results/LevelRewards.h"

#include <array>

namespace vx::game::LevelRewards {
namespace {

// Indexed by the level number itself, so level 3 pays 2000. Entries 0 and 1 are placeholders:
// level 0 is no level, and level 1 is answered before the table is read.
constexpr std::array<int, kLevels + 1> kReward = {0,    0,    1000, 2000, 3000, 4000, 4500, 4800, 5000, 5500, 6000,
                                                  6500, 7000, 7500, 7800, 8000, 8200, 8500, 9000, 9200, 9500};

struct StarRule {
    bool byKills;  // the condition counts kills instead of head shots
    int moreThan;
    int minuteLimit;
};
// Levels 1-8; every later level uses the last entry.
constexpr std::array<StarRule, 9> kRules = {{{true, 4, 1},
                                             {false, 0, 2},
                                             {false, 1, 3},
                                             {false, 3, 2},
                                             {false, 5, 2},
                                             {false, 7, 3},
                                             {false, 9, 4},
                                             {false, 7, 3},
                                             {false, 9, 3}}};

const StarRule& RuleFor(int level) {
    if (level >= 1 && level <= 8) return kRules[level - 1];
    return kRules.back();
}

}  // namespace

bool IsLevel(int level) { return level >= 1 && level <= kLevels; }

int RewardForLevel(int level, int levelOneReward) {
    if (level == 1) return levelOneReward;
    return IsLevel(level) ? kReward[level] : 0;
}

int StarsFor(int level, int enemiesKilled, int headShot, int minutes) {
    const StarRule& rule = RuleFor(level);
    int stars = 1;
    // The kill test is strict while the time test includes its limit: on level 3, 2 head shots (>
    // 1) in 3 minutes (<= 3) give 3 stars, but 1 head shot gives 2.
    if ((rule.byKills ? enemiesKilled : headShot) > rule.moreThan) ++stars;
    if (minutes <= rule.minuteLimit) ++stars;
    return stars;
}

}  // namespace vx::game::LevelRewards
