/*
 * Greets a failed level with a few words of encouragement and turns every second press of the next
 * button into a hint to upgrade the gun. The other presses reload the level through the Loading
 * scene. The press counter and the fail counter are static, so they carry over from one visit of
 * this screen to the next, while the texts are picked at random on each showing.
 */
#include "game/results/LevelFailed.h"

#include <array>

#include "engine/Log.h"
#include "engine/Random.h"
#include "game/core/SceneFlow.h"
#include "game/core/SceneFx.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/Loading.h"
#include "game/results/LevelRewards.h"
#include "game/results/ResultScreen.h"
#include "game/services/PluginManagerCalls.h"
#include "platform/Analytics.h"

namespace vx::game {

int LevelFailed::failCount = 0;
// Presses of OnNext since the last hint; as a member of the object it would be lost with each
// retry.
int LevelFailed::i = 0;

VX_DESCRIBE(LevelFailed) {
    t.VX_FIELD(homeBtn)
        .VX_FIELD(retryBtn)
        .VX_FIELD(mgBtn)
        .VX_FIELD(levelFailedTxt1)
        .VX_FIELD(levelFailedTxt)
        .VX_FIELD(levelFailedTxt2)
        .VX_FIELD(levelFailedTxt3)
        .VX_FIELD(upgradeTxt)
        .VX_FIELD(lfOjects)
        .VX_FIELD(upgradeHelpObjects)
        .VX_FIELD(num)
        .VX_FIELD(randomNum)
        .VX_STATIC(failCount)
        .VX_STATIC(i)
        .VX_OP(OnNext)
        .VX_OP(LoadHome)
        .VX_OP(popclose)
        .VX_OP(WatchVideo)
        .VX_OP(LoadGunSelection)
        .VX_OP(MoreGames)
        .VX_OP(LoadGunShop);
}

namespace {
constexpr const char* kOpening = "Give one more try, you're almost there!";
constexpr const char* kContinuation = "Aim for the head: one shot is enough.";

// The two halves of a hint, which UpgradeHintText puts on separate lines.
struct Hint {
    const char* first;
    const char* second;
};
constexpr std::array<Hint, 6> kHints = {{{"You need to upgrade your ", "gun for accurate shots."},
                                         {"Upgrade your gun for higher ", "damage and accuracy."},
                                         {"Upgrade your gun ", "to complete the level."},
                                         {"It's very difficult to clear the level ", "until the gun upgrade."},
                                         {"Upgrade your gun for higher ", "damage and accuracy."},
                                         {"Upgrade your gun ", "to clear the level faster."}}};

void Show(Entity* e, bool on) {
    if (e) e->SetActive(on);
}
}  // namespace

#define VX_REF(field) ref_(*this, field, #field)

// The text starts with an empty line, and all values other than 0 give the same result.
std::string LevelFailed::EncouragementText(int value) {
    // Value 0 keeps the two sentences on one line; the others break between them.
    const std::string opening = std::string("\n") + kOpening;
    return opening + (value == 0 ? " " : "\n") + kContinuation;
}

std::string LevelFailed::UpgradeHintText(int value) {
    // A value outside the table falls back to the first hint. The 6 has to change together with
    // the size of kHints and the range drawn in OnNext.
    const Hint& hint = kHints[value >= 0 && value < 6 ? static_cast<size_t>(value) : 0];
    return std::string(hint.first) + "\n" + hint.second;
}

void LevelFailed::OnStart() {
    PluginManagerCalls::ShowLevelFailedInterstitialAd();
    failCount += 1;
    Log::Info("fail count {}", failCount);
    Log::Info("started");
    num = Random::Range(0, 4);
    fx::SetText(VX_REF(levelFailedTxt1), EncouragementText(num));
    ResultScreen::AdvanceAdType();
    if (failCount > 1) Log::Info("DONE");
    platform::Analytics::ProgressionEvent(platform::ProgressionStatus::Fail, "FailPage");
}

void LevelFailed::OnNext() {
    i += 1;
    // The first press makes i 1 and retries; the second makes it 2, shows the hint and resets it
    // to 0, so the third retries again.
    if (i != 2) {
        const int level = LevelSelection::selectedLevel;
        // Keeps a bad number from becoming a scene name such as "Level0"; the player lands in
        // level selection instead.
        if (LevelRewards::IsLevel(level)) {
            Loading::nextlevel = "Level" + std::to_string(level);
        } else {
            Log::Error("LevelFailed: selectedLevel {} is no level (1-{}); retry goes to level selection", level,
                       LevelRewards::kLevels);
            Loading::nextlevel = "LevelSelection";
        }
        SceneFlow::Load("Loading");
        return;
    }
    Show(VX_REF(lfOjects), false);
    Show(VX_REF(upgradeHelpObjects), true);
    randomNum = Random::Range(0, 6);
    // The hint panel is already active at this point, and the text is drawn anew for each hint.
    fx::SetText(VX_REF(upgradeTxt), UpgradeHintText(randomNum));
    i = 0;
}

// Brings back the fail panel. OnNext has reset its counter by then, so the next press there
// retries the level.
void LevelFailed::popclose() {
    Show(VX_REF(upgradeHelpObjects), false);
    Show(VX_REF(lfOjects), true);
}

// Leads to the gun shop: LoadGunShop is scheduled by name and loads "GunSelection" after the
// delay.
void LevelFailed::LoadHome() { Schedule("LoadGunShop", 0.3f); }
void LevelFailed::LoadGunShop() { SceneFlow::Load("GunSelection"); }

void LevelFailed::WatchVideo() {
    Log::Info("watch vid");
    PluginManagerCalls::ShowRewardedVideoAd(Coins);
}

void LevelFailed::LoadGunSelection() {}
void LevelFailed::MoreGames() {}

}  // namespace vx::game
