#pragma once
// What level, menu and result screens ask of the services orchestrator. The orchestrator is the
// scene object named "PluginManager", reached by message; while no such object exists (or it
// lacks the operation) a call has no effect.
#include <string>
#include <string_view>

#include "game/services/RewardType_Korvale.h"

namespace vx::game::PluginManagerCalls {

// Analytics page values.
inline constexpr int kMenuPage = 0;
inline constexpr int kGamePage = 1;

void SetReachedPage(int page);
// A page given by name ("MENU:Play").
void SetReachedPage(std::string_view page);
void RequestInterstitial();
void RequestRewardedVideoAd();
void MoreGames();
void ShowLeaderboard();
void ShowAcheivments();
void ShowLevelCompletedInterstitialAd();
void ShowLevelFailedInterstitialAd();
// The placement travels as its number.
void ShowRewardedVideoAd(RewardType_Korvale placement);
// Messages carry one argument, so the two travel as the text {"id": ID, "score": SCORE}.
void PushScoreToLeaderboard(const std::string& id, long long score);
std::string LeaderboardArgument(const std::string& id, long long score);
void UnlockAchievment(const std::string& id);
void RateUS();

}  // namespace vx::game::PluginManagerCalls
