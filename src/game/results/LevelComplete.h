#pragma once
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/audio/AudioClip.h"
#include "game/core/Refs.h"

namespace vx::game {

// The level-complete screen: pays the level's coins, rates the run with stars and keeps the
// best rating, and offers what comes next (level selection, home, share, rate, the second gun
// after level 2, the doubled reward).
class LevelComplete : public Behaviour {
    VX_COMPONENT(LevelComplete, Behaviour)
public:
    Handle<Entity> rateobj;
    Handle<Entity> lcmainobj;
    Handle<Entity> Okayrate2;
    Handle<Entity> RateOk;
    Handle<Entity> Star1;
    Handle<Entity> Star2;
    Handle<Entity> Star3;
    Handle<Entity> Star4;
    Handle<Entity> Star5;
    Handle<Entity> enemiesKilledTxt;
    Handle<Entity> timeTxt;
    Handle<Entity> headShotsTxt;
    Handle<Entity> rewardTxt;
    Handle<Entity> totalMoneyTxt;
    Handle<Entity> frame;
    std::vector<Handle<Entity>> stars;
    Handle<Entity> particles;
    AudioClip starSound;
    Handle<Entity> freeGiftPopup;
    int starsAchieved = 0;
    int rewardForLevel = 500;  // level 1's reward; the other levels' come from the table
    Handle<Entity> unlockweaponsPop;
    Handle<Entity> SecongunUnlck_Pop;
    Handle<Entity> effectz;
    Handle<Entity> Sharepop;
    Handle<Entity> levelclearPop;
    Handle<Entity> levelclearPop_effe;
    bool isLevelCompleted = false;

    static Handle<LevelComplete> _instance;
    static std::string subject;
    static std::string body;

    void OnStart() override;

    void nothanks();
    void turningoff_thescreen();
    void Unlockallwepn_CloseBTn();
    void SecondGunUnlock();
    void CloseFor_Upgradepop();
    void ShowRatePopup();
    void ratepopclose();
    void RateStar1();
    void RateStar2();
    void RateStar3();
    void RateStar4();
    void RateStar5();
    void Rateus();
    void RateClose();
    void ShowSharePopup();
    void ShareClose();
    void ShareFb();
    void ShareFb2();
    void Shareall();
    void Watchvid();
    void ClaimText();
    void OnNext();
    void LoadHome();
    void FadeOutBg();
    void Claim2Xreward();
    void video_2xreward();
    void MoreGames();
    void NormalVideo();

    // The delayed halves of OnNext and LoadHome.
    void LoadNextScreen();
    void LoadHomeScreen();

    Routine ShowStars();

private:
    int Level() const;
    void ShowResults();
    void PayReward();
    void StoreStars();
    void UnlockAchievement();
    void CloseLevelClearPopup();
    void UnlockSecondGun();
    void RateStar(int count);
    void Share(const char* analyticsEvent, bool toFacebook);
    void ShowTotalMoney();

    RefCheck ref_;
};

}  // namespace vx::game
