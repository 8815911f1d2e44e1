/*
 * Seeds the due times when created, but only while FirstTimes is not above zero; the reward keys
 * share a single clock reading.
 */
#include "game/core/PrefSetUpManager.h"

#include "game/core/PrefKeys.h"

namespace vx::game {

VX_DESCRIBE(PrefSetUpManager) {}

void PrefSetUpManager::OnCreate() {
    if (Pref::FirstTimes.Get() > 0) return;
    Pref::FirstTimes.Set(1);
    nextTime = LocalDateTime::Now();
    for (const DateTimePref& key : Pref::kRewardTimes) key.Set(nextTime);
    // Each reads the clock again.
    Pref::Bonus5Minute.Set(LocalDateTime::Now().PlusHours(0));
    Pref::Bonus1NextTime.Set(LocalDateTime::Now().PlusHours(0));
    // Set at 2026-12-23 07:11:40, this falls due at 2026-12-24 07:11:40.
    Pref::Bonus2NextTime.Set(LocalDateTime::Now().PlusHours(24));
    Pref::Bonus3NextTime.Set(LocalDateTime::Now().PlusHours(48));
    Pref::Bonus4NextTime.Set(LocalDateTime::Now().PlusHours(72));
}

}  // namespace vx::game
