/*
 * Turns each call into a named message with at most one argument, all through one helper that
 * looks up the current world and the receiver anew every time, so no pointer is kept across scene
 * changes.
 */
#include "game/services/PluginManagerCalls.h"

#include <string>

#include "engine/World.h"

namespace vx::game::PluginManagerCalls {
namespace {
void Send(const char* operation, const Arg& arg = {}) {
    World* w = World::Current();
    if (!w) return;
    if (Entity* orchestrator = w->Find("PluginManager")) w->Send(orchestrator, operation, arg);
}
}  // namespace

void SetReachedPage(int page) { Send("SetReachedPage", page); }
// The view is copied into a string so that the message argument owns its text.
void SetReachedPage(std::string_view page) { Send("SetReachedPage", std::string(page)); }
void RequestInterstitial() { Send("RequestInterstitial"); }
void RequestRewardedVideoAd() { Send("RequestRewardedVideoAd"); }
void MoreGames() { Send("MoreGames"); }
void ShowLeaderboard() { Send("ShowLeaderboard"); }
void ShowAcheivments() { Send("ShowAcheivments"); }
void ShowLevelCompletedInterstitialAd() { Send("ShowLevelCompletedInterstitialAd"); }
void ShowLevelFailedInterstitialAd() { Send("ShowLevelFailedInterstitialAd"); }
// The cast sends a plain integer, so renumbering the enum changes what the receiver gets.
void ShowRewardedVideoAd(RewardType_Korvale placement) { Send("ShowRewardedVideoAd", static_cast<int>(placement)); }

std::string LeaderboardArgument(const std::string& id, long long score) {
    // Building the text through Json escapes quotes or backslashes in the id, which plain
    // concatenation would not.
    return Json{{"id", id}, {"score", score}}.dump();
}

void PushScoreToLeaderboard(const std::string& id, long long score) {
    Send("PushScoreToLeaderboard", LeaderboardArgument(id, score));
}
void UnlockAchievment(const std::string& id) { Send("UnlockAchievment", id); }
void RateUS() { Send("RateUS"); }

}  // namespace vx::game::PluginManagerCalls
