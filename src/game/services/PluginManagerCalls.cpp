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
void SetReachedPage(std::string_view page) { Send("SetReachedPage", std::string(page)); }
void RequestInterstitial() { Send("RequestInterstitial"); }
void RequestRewardedVideoAd() { Send("RequestRewardedVideoAd"); }
void MoreGames() { Send("MoreGames"); }
void ShowLeaderboard() { Send("ShowLeaderboard"); }
void ShowAcheivments() { Send("ShowAcheivments"); }
void NewDesignEvent(std::string_view name) { Send("NewDesignEvent", std::string(name)); }

}  // namespace vx::game::PluginManagerCalls
