/*
 * Sets up the level-selection screen from stored progress. OnStart brings unlockLevels to at least
 * 1, opens the level buttons up to that count, slides in the reward popup while the reward is
 * unclaimed and places the strip. The same count drives both the locks and the strip position, so
 * it has to be corrected before either is set.
 */
#include "game/menus/LevelSelection.h"

#include <array>
#include <string>

#include "engine/Entity.h"
#include "engine/Log.h"
#include "engine/tween/Tween.h"
#include "game/core/PrefKeys.h"
#include "game/core/SceneFx.h"

namespace vx::game {

int LevelSelection::selectedLevel = 0;
Handle<LevelSelection> LevelSelection::_instance;

VX_DESCRIBE(LevelSelection) {
    t.VX_FIELD(levels)
        .VX_FIELD(levelsL)
        .VX_FIELD(totalCoinsTxt)
        .VX_FIELD(refillPopUp)
        .VX_FIELD(claimRewardPopUp)
        .VX_FIELD(Contetz)
        .VX_STATIC(selectedLevel)
        .VX_STATIC(_instance)
        .VX_OP(CheckLocks)
        .VX_OP(ShowCoins);
}

namespace {
constexpr float kStripY = -9.53f;
// Strip x for "unlockLevels" 3 .. 20.
constexpr std::array<float, 18> kStripX = {1806, 1626, 1431, 1234, 1048, 868, 663, 480, 300,
                                           134,  -80,  -253, -436, -618, -808, -991, -1076, -1076};
}  // namespace

// The table starts at a count of 3: 3 reads index 0 and gives 1806, 20 reads index 17 and gives
// -1076. The range check keeps the index inside the array.
std::optional<float> LevelSelection::StripX(int unlockLevels) {
    if (unlockLevels < 3 || unlockLevels > 20) return std::nullopt;
    return kStripX[static_cast<size_t>(unlockLevels - 3)];
}

void LevelSelection::OnStart() {
    _instance = this;
    ShowCoins();
    // A stored -4 is logged, becomes 0 here and is raised to 1 by the next step, the same path a
    // stored 0 takes.
    if (Pref::unlockLevels.Get() < 0) {
        Log::Error("LevelSelection: stored unlockLevels {} is below zero; level 1 is unlocked", Pref::unlockLevels.Get());
        Pref::unlockLevels.Set(0);
    }
    if (Pref::unlockLevels.Get() == 0) Pref::unlockLevels.Set(1);
    // Buttons are switched off first because CheckLocks only switches them on.
    for (const Handle<Entity>& button : levels) fx::SetClickTarget(button.get(), false);
    CheckLocks();
    if (Pref::rewardClaimed.Get() != 1) {
        if (Entity* popup = ref_(*this, claimRewardPopUp, "claimRewardPopUp"))
            Tween::MoveTo(popup, Axes{.y = 0.0f}, {.time = 1, .ease = Ease::OutExpo, .local = true});
    }
    if (const std::optional<float> x = StripX(Pref::unlockLevels.Get())) {
        if (Entity* strip = ref_(*this, Contetz, "Contetz")) strip->transform().SetLocalPosition({*x, kStripY, 0});
    }
}

// With a count of 4, indices 0 to 3 open, which are levels 1 to 4. The two lists are bounded
// separately, so a button without a lock overlay is still enabled, and a count beyond the list
// stops at its end.
void LevelSelection::CheckLocks() {
    const int unlocked = Pref::unlockLevels.Get();
    for (int i = 0; i < unlocked && i < static_cast<int>(levels.size()); ++i) {
        if (i < static_cast<int>(levelsL.size())) {
            if (Entity* lock = levelsL[static_cast<size_t>(i)].get()) lock->SetActive(false);
        }
        fx::SetClickTarget(levels[static_cast<size_t>(i)].get(), true);
    }
}

void LevelSelection::ShowCoins() {
    if (Entity* text = ref_(*this, totalCoinsTxt, "totalCoinsTxt")) fx::SetText(text, std::to_string(Pref::totalMoney.Get()));
}

}  // namespace vx::game
