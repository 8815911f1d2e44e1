#include "game/results/TutorialCompleteClaim.h"

#include "engine/Entity.h"
#include "game/core/PrefKeys.h"
#include "game/menus/LevelSelection.h"

namespace vx::game {

Handle<TutorialCompleteClaim> TutorialCompleteClaim::_instance;

VX_DESCRIBE(TutorialCompleteClaim) { t.VX_FIELD(claimParticle).VX_STATIC(_instance).VX_OP(ClaimReward); }

void TutorialCompleteClaim::OnStart() { _instance = this; }

void TutorialCompleteClaim::ClaimReward() {
    // A second press in the same frame, or a stale popup, must not pay twice.
    if (Pref::rewardClaimed.Get() == 1) return;
    Pref::rewardClaimed.Set(1);
    if (Entity* particle = claimParticle.get()) particle->SetActive(true);
    Pref::totalMoney.Set(Pref::totalMoney.Get() + kReward);
    if (LevelSelection* screen = LevelSelection::_instance.get()) screen->ShowCoins();
    entity()->SetActive(false);
}

}  // namespace vx::game
