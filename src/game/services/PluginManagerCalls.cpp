#include "game/services/PluginManagerCalls.h"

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
void RequestInterstitial() { Send("RequestInterstitial"); }
void RequestRewardedVideoAd() { Send("RequestRewardedVideoAd"); }

}  // namespace vx::game::PluginManagerCalls
