/*
 * Holds the running level's shared state and declares the calls through which the level's other
 * behaviours drive it. They reach it by the static _instance handle, testing it first because it
 * can be empty. HUD takes hits from playerHealth and calls GameOver when none is left,
 * HelicopterManager adds each arrival to currentArea and clears sendAlert, and Pause and
 * QuitIngame switch the controls off while their page is up and on again when it closes.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "game/core/Refs.h"

namespace vx::game {

class HUD;
class HelicopterManager;

// The controller of a running level: set-up from the chosen level, the typed intro, kills
// counted against the target of the current area, victory and defeat.
class GameManager : public Behaviour {
    VX_COMPONENT(GameManager, Behaviour)
public:
    int currentLevel = 0;
    // Full is 100, as HUD divides by 100 for the bar; a first hit of 5 leaves 95 and a fill of
    // 0.95. The last hit can take it below zero.
    float playerHealth = 100;
    // Kill targets, one per entry of the helicopter's totalAreas; the level data check reports a
    // list that is shorter.
    std::vector<int> allTargetsList;
    // Raised by HelicopterManager::Arrive: at the end of the first route it goes from 0 to 1,
    // while the helicopter's own area goes from 1 to 2.
    int currentArea = 0;
    Handle<Entity> mainHelicopter;
    Handle<Entity> fanTop;
    Handle<Entity> fanBehind;
    Handle<Entity> interior;
    Handle<Entity> mainPlayer;
    Handle<Entity> fadeBg;
    Handle<Entity> victoryAnimation;
    // Pause reads this object's active flag as the sign that a level is in play, so hiding it also
    // stops the automatic pause on going to the background.
    Handle<Entity> _hud;
    Handle<Entity> allPlayerGuns;
    bool firstZoomCheck = false;
    bool firstShotCheck = false;
    bool launcherHelp = false;
    Handle<Entity> levelIntroObjects;
    Handle<Entity> levelIntroImage;
    Handle<Entity> levelNameText;
    Handle<Entity> levelIntroText;
    Handle<Entity> levelIntroObjects2;
    Handle<Entity> levelIntroImage2;
    Handle<Entity> levelIntroText2;
    Handle<Entity> level4Popup;
    Handle<Entity> ContinueGameBtn;
    Handle<Entity> level3HelpObjects;
    Handle<Entity> numberOfBulletsObj;
    Handle<Entity> healthObj;
    Handle<Entity> reloadImage;
    bool helpDone = false;
    int winRandomAnim = 0;

    static Handle<GameManager> _instance;
    static int EnemyCount;
    static int enemiesKilled;
    static int headShot;
    static int levelReward;
    static bool sendAlert;
    static bool isLevelComplete;
    static bool isLevelFailed;
    static float PlayerHurtValueForEnemies;
    static int adType;

    void OnCreate() override;
    void OnStart() override;

    // --- set-up and intro ---
    void SwitchLevel();
    void SwitchTutorialLevel();
    void ShowIntroText();
    void ShowDetailText();
    void FadeInImages();
    void FadeInImages2();
    void FadeOutImages();
    void EnableContinueButton();
    void ContinueGame();
    void ContinueGameAfterIntroducing();
    void ContinueLauncherTutorial();
    void ConrinueLevel4();
    void ContinueGameAfterTutoril();

    // --- controls ---
    void EnableControl();
    void DisableControlSwipe();
    void DisableControls();
    void ActivateHelicopterWayPoints();

    // --- areas and the end of the level ---
    void CheckTargets();
    void GameOver();
    void ChangeCamera();
    void CallVictoryAnimation();
    void CallLevelComplete();
    void CallLevelFail();
    void LoadTutorial2();
    void LevelSelectionAfterTutorial();

    // --- tutorial helps ---
    void ShowBulletTutorial();
    void ShowHealthTutorial();
    void DisableAllHelps();

    HUD* hud();
    HelicopterManager* helicopter();

private:
    bool InTutorial() const;
    void ShowHudAndPlay();
    void SetRouteEnabled(bool on);
    void SetAimingEnabled(bool on);
    void StartTyping(const Handle<Entity>& text, const char* field);
    void EndView();
    void ZoomOut();
    void StopShooting();
    void ShowSecondIntroPage();
    void DisableFirstGunAimHelp();

    RefCheck ref_;
};

}  // namespace vx::game
