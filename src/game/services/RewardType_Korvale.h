#pragma once

namespace vx::game {

// Placement of a rewarded video: which screen offers it. Travels to the orchestrator as its number.
enum RewardType_Korvale { Coins = 0, coinsRewardPage = 1, WatchToResume = 2, Revive = 3, DoubleReward = 4, Hammer = 5 };

}  // namespace vx::game
