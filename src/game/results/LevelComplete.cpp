/*
 * Settles a finished level and then runs the popups that follow it. OnStart takes the run's
 * figures from the statics of GameManager and Timer and the level from LevelSelection, pays the
 * coins, stores the rating and starts the star routine, in that order. The remaining methods are
 * mostly button handlers that swap panels or leave for another scene. What must outlast the scene,
 * such as the balance, the best stars and the offers already made, goes into prefs.
 */
#include "game/results/LevelComplete.h"

#include <algorithm>
#include <array>

#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/tween/Tween.h"
#include "game/core/GameSettings.h"
#include "game/core/PrefKeys.h"
#include "game/core/SceneFlow.h"
#include "game/core/SceneFx.h"
#include "game/level/GameManager.h"
#include "game/level/Timer.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/Loading.h"
#include "game/results/LevelRewards.h"
#include "game/results/ResultScreen.h"
#include "game/services/PluginManagerCalls.h"
#include "platform/Analytics.h"
#include "platform/ShareSheet.h"

namespace vx::game {

Handle<LevelComplete> LevelComplete::_instance;
std::string LevelComplete::subject = "Vexhold";
std::string LevelComplete::body;

// ShowStars, LoadNextScreen and LoadHomeScreen are started by name from this class, so renaming
// one means changing its string as well.
VX_DESCRIBE(LevelComplete) {
    t.VX_FIELD(rateobj)
        .VX_FIELD(lcmainobj)
        .VX_FIELD(Okayrate2)
        .VX_FIELD(RateOk)
        .VX_FIELD(Star1)
        .VX_FIELD(Star2)
        .VX_FIELD(Star3)
        .VX_FIELD(Star4)
        .VX_FIELD(Star5)
        .VX_FIELD(enemiesKilledTxt)
        .VX_FIELD(timeTxt)
        .VX_FIELD(headShotsTxt)
        .VX_FIELD(rewardTxt)
        .VX_FIELD(totalMoneyTxt)
        .VX_FIELD(frame)
        .VX_FIELD(stars)
        .VX_FIELD(particles)
        .VX_FIELD(starSound)
        .VX_FIELD(freeGiftPopup)
        .VX_FIELD(starsAchieved)
        .VX_FIELD(rewardForLevel)
        .VX_FIELD(unlockweaponsPop)
        .VX_FIELD(SecongunUnlck_Pop)
        .VX_FIELD(effectz)
        .VX_FIELD(Sharepop)
        .VX_FIELD(levelclearPop)
        .VX_FIELD(levelclearPop_effe)
        .VX_FIELD(isLevelCompleted)
        .VX_STATIC(_instance)
        .VX_STATIC(subject)
        .VX_STATIC(body)
        .VX_OP(nothanks)
        .VX_OP(turningoff_thescreen)
        .VX_OP(Unlockallwepn_CloseBTn)
        .VX_OP(SecondGunUnlock)
        .VX_OP(CloseFor_Upgradepop)
        .VX_OP(ShowRatePopup)
        .VX_OP(ratepopclose)
        .VX_OP(RateStar1)
        .VX_OP(RateStar2)
        .VX_OP(RateStar3)
        .VX_OP(RateStar4)
        .VX_OP(RateStar5)
        .VX_OP(Rateus)
        .VX_OP(RateClose)
        .VX_OP(ShowSharePopup)
        .VX_OP(ShareClose)
        .VX_OP(ShareFb)
        .VX_OP(ShareFb2)
        .VX_OP(Shareall)
        .VX_OP(Watchvid)
        .VX_OP(ClaimText)
        .VX_OP(OnNext)
        .VX_OP(LoadHome)
        .VX_OP(FadeOutBg)
        .VX_OP(Claim2Xreward)
        .VX_OP(video_2xreward)
        .VX_OP(MoreGames)
        .VX_OP(NormalVideo)
        .VX_OP(LoadNextScreen)
        .VX_OP(LoadHomeScreen)
        .VX_ROUTINE(ShowStars);
}

// A scene reference of this screen, or null after an error in the log (once per field).
#define VX_REF(field) ref_(*this, field, #field)

namespace {
// Accepts null, so a missing reference skips one panel and the rest of the handler still runs.
void Show(Entity* e, bool on) {
    if (e) e->SetActive(on);
}

// The unlockLevels value at which each achievement is earned, first to fifth.
constexpr std::array<int, 5> kAchievementLevels = {1, 3, 7, 10, 12};
}  // namespace

int LevelComplete::Level() const { return LevelSelection::selectedLevel; }

// ---------------------------------------------------------------- start

void LevelComplete::OnStart() {
    _instance = this;
    // The text is static and filled only while empty, so a body set earlier is kept.
    if (body.empty()) body = GameSettings::Get().STORE_PAGE_URL;
    const int level = Level();
    // This only logs. The screen still opens, and StoreStars later declines to write a rating for
    // such a level.
    if (!LevelRewards::IsLevel(level))
        Log::Error("LevelComplete: selectedLevel {} is no level (1-{}); no level reward and no rating stored", level,
                   LevelRewards::kLevels);
    if (level == 1) {
        Show(VX_REF(Sharepop), true);
        Show(VX_REF(levelclearPop), false);
    }
    // tttt marks this reset as done: at 0 or below the block runs and sets it to 1, so later
    // visits skip it.
    if (Pref::tttt.Get() <= 0) {
        Pref::RateClicked.Set(0);
        Pref::tttt.Set(1);
    }
    // Has to come before PayReward, which adds this field to the coins of the run.
    rewardForLevel = LevelRewards::RewardForLevel(level, rewardForLevel);
    isLevelCompleted = true;

    ShowResults();
    PayReward();
    // Has to come before the ShowStars routine is started, because that passes starsAchieved on.
    StoreStars();

    // The stars start hidden so that the routine can bring them in.
    for (const Handle<Entity>& star : stars) Show(star.get(), false);
    if (Entity* f = VX_REF(frame)) Tween::ScaleFrom(f, Axes{.x = 2.5f, .y = 2.5f}, {.time = 1, .ease = Ease::OutExpo});
    // Level 2 shows no interstitial here; closing its level-clear popup can lead to the weapons
    // offer.
    if (level != 2) PluginManagerCalls::ShowLevelCompletedInterstitialAd();
    ResultScreen::AdvanceAdType();
    StartRoutine("ShowStars");
    Show(VX_REF(levelclearPop), true);
    Show(VX_REF(levelclearPop_effe), true);
    // Sent after PayReward, so the score includes the coins just earned.
    PluginManagerCalls::PushScoreToLeaderboard("", Pref::totalMoney.Get());
    UnlockAchievement();
}

void LevelComplete::ShowResults() {
    fx::SetText(VX_REF(enemiesKilledTxt), std::to_string(GameManager::enemiesKilled));
    fx::SetText(VX_REF(headShotsTxt), std::to_string(GameManager::headShot));
    // A clock that never ran (or was left negative) reads 0:00.
    fx::SetText(VX_REF(timeTxt), Timer::ClockText(std::max(0.0f, Timer::Minutes), std::max(0.0f, Timer::Seconds)));
}

void LevelComplete::PayReward() {
    // A levelReward of 200 and a rewardForLevel of 500 show 700 and turn a balance of 1000 into
    // 1700.
    const int reward = GameManager::levelReward + rewardForLevel;
    fx::SetText(VX_REF(rewardTxt), std::to_string(reward));
    Log::Info("reward for level {}", rewardForLevel);
    Pref::totalMoney.Set(Pref::totalMoney.Get() + reward);
    ShowTotalMoney();
}

void LevelComplete::StoreStars() {
    // Only whole minutes count towards the rating, so 2:59 is rated as 2; a negative clock counts
    // as 0.
    const int minutes = static_cast<int>(std::max(0.0f, Timer::Minutes));
    starsAchieved = LevelRewards::StarsFor(Level(), GameManager::enemiesKilled, GameManager::headShot, minutes);
    // The rating is worked out before this check, so the screen has a star count even when nothing
    // can be stored.
    if (!LevelRewards::IsLevel(Level())) return;
    // Only a better result is written: with 2 stars stored, a run of 3 replaces them and a run of
    // 1 does not.
    if (Pref::LevelStars(Level()) < starsAchieved) Prefs::SetInt(Pref::LevelStarsKey(Level()), starsAchieved);
}

void LevelComplete::UnlockAchievement() {
    const int unlocked = Pref::unlockLevels.Get();
    // The value has to match exactly: 7 is found at index 2 and earns the third achievement, while
    // 8 earns none.
    const auto at = std::find(kAchievementLevels.begin(), kAchievementLevels.end(), unlocked);
    if (at == kAchievementLevels.end()) return;
    const size_t index = static_cast<size_t>(at - kAchievementLevels.begin());
    const std::vector<std::string>& ids = GameSettings::Get().ACHIEVEMENT_IDS;
    // The ids come from the settings, whose list may be shorter than the level table or hold
    // blanks.
    if (index >= ids.size() || ids[index].empty()) {
        Log::Error("LevelComplete: settings give no achievement id number {} (ACHIEVEMENT_IDS); not unlocked",
                   index + 1);
        return;
    }
    PluginManagerCalls::UnlockAchievment(ids[index]);
}

Routine LevelComplete::ShowStars() {
    return ResultScreen::RevealStars(Handle<Entity>(entity()), stars, starsAchieved, starSound);
}

void LevelComplete::ShowTotalMoney() { fx::SetText(VX_REF(totalMoneyTxt), std::to_string(Pref::totalMoney.Get())); }

// ---------------------------------------------------------------- level-clear and weapons popups

void LevelComplete::nothanks() { CloseLevelClearPopup(); }
void LevelComplete::turningoff_thescreen() { CloseLevelClearPopup(); }

// Both close buttons end here. After level 2 the weapons offer takes the place of the main panel
// until OnceCalled is 1; the handlers of that offer then lead on to the rating panel.
void LevelComplete::CloseLevelClearPopup() {
    Show(VX_REF(levelclearPop), false);
    Show(VX_REF(levelclearPop_effe), false);
    if (Level() == 2 && Pref::OnceCalled.Get() != 1) {
        Show(VX_REF(unlockweaponsPop), true);
        return;
    }
    Show(VX_REF(lcmainobj), true);
}

// Unlocks gun 1 and selects it in two places: the shop's static, which would otherwise still hold
// the earlier choice, and the stored pref. Reflection reaches the static without the shop's
// header.
void LevelComplete::UnlockSecondGun() {
    Prefs::SetString(Pref::GunUnlockedKey(1), "unlocked");
    // The gun shop keeps the gun chosen last in a static of its own.
    if (const StaticFieldInfo* selectedGun = Types::FindStatic("GunSelection", "selectedGun")) selectedGun->set(Json(1));
    else Log::Warning("LevelComplete: the gun shop's selectedGun is not known; only the stored choice is set");
    Pref::currentGunSelected.Set(1);
}

void LevelComplete::Unlockallwepn_CloseBTn() {
    Show(VX_REF(unlockweaponsPop), false);
    UnlockSecondGun();
    // Marks the offer as made, so CloseLevelClearPopup goes straight to the main panel from now
    // on.
    Pref::OnceCalled.Set(1);
    Show(VX_REF(rateobj), true);
}

// Leaves the second-gun popup open over a hidden main panel; CloseFor_Upgradepop closes it and
// moves on to the rating.
void LevelComplete::SecondGunUnlock() {
    Show(VX_REF(SecongunUnlck_Pop), true);
    Show(VX_REF(effectz), true);
    UnlockSecondGun();
    Show(VX_REF(lcmainobj), false);
    Pref::OnceCalled.Set(1);
}

void LevelComplete::CloseFor_Upgradepop() {
    Log::Info("close");
    Show(VX_REF(rateobj), true);
    Show(VX_REF(effectz), false);
    Show(VX_REF(SecongunUnlck_Pop), false);
}

// ---------------------------------------------------------------- rating

void LevelComplete::ShowRatePopup() {
    // One of the two panels is shown: the main one for players who have rated, the rating one for
    // the others.
    const bool rated = Pref::rateclicked.Get() == 1;
    Show(VX_REF(lcmainobj), rated);
    Show(VX_REF(rateobj), !rated);
}

void LevelComplete::ratepopclose() {
    Show(VX_REF(lcmainobj), true);
    Show(VX_REF(rateobj), false);
}

// Lights the first `count` stars and picks the button that goes with them: 3 lights Star1 to Star3
// with Okayrate2, 4 lights Star1 to Star4 with RateOk.
void LevelComplete::RateStar(int count) {
    // The fields are written out one by one because VX_REF turns the field's name into the text
    // for the log, which a loop variable could not supply.
    const std::array<Entity*, 5> rateStars = {VX_REF(Star1), VX_REF(Star2), VX_REF(Star3), VX_REF(Star4),
                                              VX_REF(Star5)};
    for (int n = 0; n < 5; ++n) Show(rateStars[n], n < count);
    Show(VX_REF(Okayrate2), count <= 3);
    Show(VX_REF(RateOk), count >= 4);
}

void LevelComplete::RateStar1() { RateStar(1); }
void LevelComplete::RateStar2() { RateStar(2); }
void LevelComplete::RateStar3() { RateStar(3); }
void LevelComplete::RateStar4() { RateStar(4); }
void LevelComplete::RateStar5() { RateStar(5); }

void LevelComplete::Rateus() {
    platform::Analytics::DesignEvent("LevelComplete:Rateus");
    PluginManagerCalls::RateUS();
    // Whoever went to the store page is not asked again.
    Pref::rateclicked.Set(1);
}

// Leaves the scene, unlike ratepopclose, which returns to the main panel.
void LevelComplete::RateClose() { SceneFlow::Load("LevelSelection"); }

// ---------------------------------------------------------------- sharing

void LevelComplete::ShowSharePopup() {
    Show(VX_REF(levelclearPop), false);
    Show(VX_REF(levelclearPop_effe), false);
    Show(VX_REF(Sharepop), true);
}

// Hides the level-clear pair too, because after level 1 OnStart has opened it together with the
// share popup.
void LevelComplete::ShareClose() {
    Show(VX_REF(Sharepop), false);
    Show(VX_REF(levelclearPop), false);
    Show(VX_REF(levelclearPop_effe), false);
    Show(VX_REF(lcmainobj), true);
}

// Sends the static subject and body, so OnStart must have filled the body first. Only the Facebook
// buttons name a target package.
void LevelComplete::Share(const char* analyticsEvent, bool toFacebook) {
    platform::Analytics::DesignEvent(analyticsEvent);
    platform::ShareSheet::Send({.type = "text/plain",
                                .subject = subject,
                                .text = body,
                                .package = toFacebook ? std::string(platform::ShareSheet::kFacebookPackage) : ""});
}

void LevelComplete::ShareFb() { Share("LevelComplete : FBShare", true); }
void LevelComplete::ShareFb2() { Share("LevelComplete : FbshareFromPopUp", true); }
void LevelComplete::Shareall() { Share("LevelComplete : Share", false); }

// ---------------------------------------------------------------- rewards, videos, leaving

void LevelComplete::Watchvid() {
    Log::Info("watchvid");
    PluginManagerCalls::ShowRewardedVideoAd(coinsRewardPage);
}

void LevelComplete::ClaimText() {
    Log::Info("give 2x reward");
    // Comes on top of what PayReward paid at start; rewardTxt keeps the first sum and only the
    // balance is redrawn.
    Pref::totalMoney.Set(Pref::totalMoney.Get() + 2 * GameManager::levelReward + rewardForLevel);
    ShowTotalMoney();
}

void LevelComplete::Claim2Xreward() { Log::Info("Claim2Xreward"); }
void LevelComplete::video_2xreward() { Log::Info("video_2xreward"); }
void LevelComplete::MoreGames() {}
void LevelComplete::NormalVideo() {}

void LevelComplete::OnNext() { Schedule("LoadNextScreen", 0.3f); }

void LevelComplete::LoadNextScreen() {
    if (Pref::playedTutorial.Get() != 0) {
        SceneFlow::Load("LevelSelection");
        return;
    }
    // The target is set before the load because the Loading scene goes on from there.
    Loading::nextlevel = "LevelSelection";
    SceneFlow::Load("Loading");
}

void LevelComplete::LoadHome() { Schedule("LoadHomeScreen", 0.3f); }
void LevelComplete::LoadHomeScreen() { SceneFlow::Load("Menu"); }

void LevelComplete::FadeOutBg() {
    // The fade object is found by name and told by message, so this class does not depend on the
    // component that handles it.
    Entity* fade = world().Find("BgFadeObj");
    if (!fade) {
        ref_.Report(*this, "BgFadeObj", "is not in the scene (no object of that name)");
        return;
    }
    world().Send(fade, "FadeOut");
}

}  // namespace vx::game
