#pragma once
// What level and result screens ask of the services orchestrator. The orchestrator is the
// scene object named "PluginManager", reached by message; while no such object exists (or it
// lacks the operation) a call has no effect.
namespace vx::game::PluginManagerCalls {

// Analytics page values.
inline constexpr int kGamePage = 1;

void SetReachedPage(int page);
void RequestInterstitial();
void RequestRewardedVideoAd();

}  // namespace vx::game::PluginManagerCalls
