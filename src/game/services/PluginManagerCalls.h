#pragma once
// What level, menu and result screens ask of the services orchestrator. The orchestrator is the
// scene object named "PluginManager", reached by message; while no such object exists (or it
// lacks the operation) a call has no effect.
#include <string_view>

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
// An analytics design event with this name ("MENU", "MENU:leaderboard"), handed to the
// orchestrator as the operation "NewDesignEvent" for its analytics services.
void NewDesignEvent(std::string_view name);

}  // namespace vx::game::PluginManagerCalls
