/*
 * Runs a level from its intro to its result. OnCreate fills in and fades the intro, a continue
 * operation opens the HUD, aiming and the helicopter's route, and CheckTargets measures EnemyCount
 * against the goal of the current area until the last one is met. Victory and defeat each set a
 * flag that shuts out the other, switch the controls off, play the end view and schedule the scene
 * load. The statics are shared with the enemies, which read sendAlert and
 * PlayerHurtValueForEnemies from here.
 */
#include "game/level/GameManager.h"

#include "engine/ByTypeName.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "game/aim/CamZoom.h"
#include "game/aim/CameraShakeNew.h"
#include "game/aim/RotationController.h"
#include "game/core/PrefKeys.h"
#include "game/core/SceneFlow.h"
#include "game/core/SceneFx.h"
#include "game/level/HUD.h"
#include "game/level/HelicopterManager.h"
#include "game/level/LevelIntroTable.h"
#include "game/level/ObjectRotateTo.h"
#include "game/level/TextTyper.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/Loading.h"
#include "game/services/PluginManagerCalls.h"

namespace vx::game {

// These outlive a scene, so a new controller resets what must not carry over: kills, head shots
// and reward in OnCreate, EnemyCount, the alert and the result flags in OnStart.
Handle<GameManager> GameManager::_instance;
int GameManager::EnemyCount = 0;
int GameManager::enemiesKilled = 0;
int GameManager::headShot = 0;
int GameManager::levelReward = 0;
bool GameManager::sendAlert = false;
bool GameManager::isLevelComplete = false;
bool GameManager::isLevelFailed = false;
float GameManager::PlayerHurtValueForEnemies = 0;
int GameManager::adType = 0;

// Schedule takes operations by string, such as "ChangeCamera" or "CallLevelFail"; those strings
// and the names listed here have to change together.
VX_DESCRIBE(GameManager) {
    t.VX_FIELD(currentLevel)
        .VX_FIELD(playerHealth)
        .VX_FIELD(allTargetsList)
        .VX_FIELD(currentArea)
        .VX_FIELD(mainHelicopter)
        .VX_FIELD(fanTop)
        .VX_FIELD(fanBehind)
        .VX_FIELD(interior)
        .VX_FIELD(mainPlayer)
        .VX_FIELD(fadeBg)
        .VX_FIELD(victoryAnimation)
        .VX_FIELD(_hud)
        .VX_FIELD(allPlayerGuns)
        .VX_FIELD(firstZoomCheck)
        .VX_FIELD(firstShotCheck)
        .VX_FIELD(launcherHelp)
        .VX_FIELD(levelIntroObjects)
        .VX_FIELD(levelIntroImage)
        .VX_FIELD(levelNameText)
        .VX_FIELD(levelIntroText)
        .VX_FIELD(levelIntroObjects2)
        .VX_FIELD(levelIntroImage2)
        .VX_FIELD(levelIntroText2)
        .VX_FIELD(level4Popup)
        .VX_FIELD(ContinueGameBtn)
        .VX_FIELD(level3HelpObjects)
        .VX_FIELD(numberOfBulletsObj)
        .VX_FIELD(healthObj)
        .VX_FIELD(reloadImage)
        .VX_FIELD(helpDone)
        .VX_FIELD(winRandomAnim)
        .VX_STATIC(_instance)
        .VX_STATIC(EnemyCount)
        .VX_STATIC(enemiesKilled)
        .VX_STATIC(headShot)
        .VX_STATIC(levelReward)
        .VX_STATIC(sendAlert)
        .VX_STATIC(isLevelComplete)
        .VX_STATIC(isLevelFailed)
        .VX_STATIC(PlayerHurtValueForEnemies)
        .VX_STATIC(adType)
        .VX_OP(SwitchLevel)
        .VX_OP(SwitchTutorialLevel)
        .VX_OP(ShowIntroText)
        .VX_OP(ShowDetailText)
        .VX_OP(FadeInImages)
        .VX_OP(FadeInImages2)
        .VX_OP(FadeOutImages)
        .VX_OP(EnableContinueButton)
        .VX_OP(ContinueGame)
        .VX_OP(ContinueGameAfterIntroducing)
        .VX_OP(ContinueLauncherTutorial)
        .VX_OP(ConrinueLevel4)
        .VX_OP(ContinueGameAfterTutoril)
        .VX_OP(EnableControl)
        .VX_OP(DisableControlSwipe)
        .VX_OP(DisableControls)
        .VX_OP(ActivateHelicopterWayPoints)
        .VX_OP(CheckTargets)
        .VX_OP(GameOver)
        .VX_OP(ChangeCamera)
        .VX_OP(CallVictoryAnimation)
        .VX_OP(CallLevelComplete)
        .VX_OP(CallLevelFail)
        .VX_OP(LoadTutorial2)
        .VX_OP(LevelSelectionAfterTutorial)
        .VX_OP(ShowBulletTutorial)
        .VX_OP(ShowHealthTutorial)
        .VX_OP(DisableAllHelps);
}

namespace {
constexpr const char* kTutorial1 = "TutorialHelp1";
constexpr const char* kTutorial2 = "TutorialHelp2";

void Show(Entity* e, bool on) {
    if (e) e->SetActive(on);
}
}  // namespace

// A scene reference of this controller, or null after an error in the log (once per field).
#define VX_REF(field) ref_(*this, field, #field)

// ---------------------------------------------------------------- set-up

void GameManager::OnCreate() {
    enemiesKilled = 0;
    headShot = 0;
    levelReward = 0;
    currentLevel = LevelSelection::selectedLevel;
    SwitchLevel();
    // Runs second so that in a tutorial scene its texts replace those of the selected level.
    SwitchTutorialLevel();
    fx::FadeTo(VX_REF(levelIntroImage), 0, 0.01f);
    fx::FadeTo(VX_REF(levelIntroText), 0, 0.01f);
    Show(VX_REF(ContinueGameBtn), false);
    ShowIntroText();
    // In a tutorial aiming starts off and waits for a later step to switch it on.
    if (InTutorial()) DisableControlSwipe();
}

void GameManager::OnStart() {
    _instance = this;
    playerHealth = 100;
    EnemyCount = 0;
    // Area 0 means that no area has been entered: CheckTargets decides nothing until this rises to
    // 1 or more.
    currentArea = 0;
    Show(VX_REF(fadeBg), false);
    sendAlert = false;
    isLevelComplete = false;
    isLevelFailed = false;
    PluginManagerCalls::SetReachedPage(PluginManagerCalls::kGamePage);
    PluginManagerCalls::RequestInterstitial();
    PluginManagerCalls::RequestRewardedVideoAd();
}

bool GameManager::InTutorial() const {
    const std::string scene = SceneFlow::ActiveSceneName();
    return scene == kTutorial1 || scene == kTutorial2;
}

HUD* GameManager::hud() { return ref_.On<HUD>(*this, _hud, "_hud"); }

HelicopterManager* GameManager::helicopter() { return ref_.On<HelicopterManager>(*this, mainHelicopter, "mainHelicopter"); }

// A level without a table entry keeps the scene's texts and whatever hurt value was set before; an
// entry with a null name or intro leaves just that text alone.
void GameManager::SwitchLevel() {
    const std::optional<LevelIntro> level = FindLevelIntro(currentLevel);
    if (!level) return;
    if (level->name) fx::SetText(VX_REF(levelNameText), level->name);
    if (level->intro) fx::SetText(VX_REF(levelIntroText), level->intro);
    // Soldier::HurtByLevel takes this amount off the player.
    PlayerHurtValueForEnemies = level->playerHurtValue;
    // The launcher is introduced in level 3.
    if ((currentLevel == 1 || currentLevel == 2) && Pref::onTimeLauncer.Get() == 0) {
        if (HUD* h = hud()) fx::SetImageEnabled(h->gunChangeButton.get(), false);
    }
}

void GameManager::SwitchTutorialLevel() {
    const std::string scene = SceneFlow::ActiveSceneName();
    if (scene == kTutorial1) {
        fx::SetText(VX_REF(levelNameText), kTutorial1Name);
        fx::SetText(VX_REF(levelIntroText), kTutorial1Intro);
        fx::SetText(VX_REF(levelIntroText2), kTutorial1Intro2);
    } else if (scene == kTutorial2) {
        fx::SetText(VX_REF(levelNameText), "");
        fx::SetText(VX_REF(levelIntroText), kTutorial2Intro);
    }
}

// ---------------------------------------------------------------- intro

void GameManager::StartTyping(const Handle<Entity>& text, const char* field) {
    if (TextTyper* typer = ref_.On<TextTyper>(*this, text, field)) typer->SetEnabled(true);
}

void GameManager::ShowIntroText() {
    FadeInImages();
    // FadeInImages has just asked for image and text together; this sends the text back to 0, and
    // ShowDetailText brings it up later.
    fx::FadeTo(levelIntroText.get(), 0, 0.01f);
    // Read before the typer takes the text away.
    const bool noName = fx::Text(levelNameText.get()).empty();
    StartTyping(levelNameText, "levelNameText");
    // With a name, the detail text waits 2.5 seconds for it to be typed; without one there is
    // nothing to wait for.
    if (noName) ShowDetailText();
    else Schedule("ShowDetailText", 2.5f);
}

void GameManager::ShowDetailText() {
    StartTyping(levelIntroText, "levelIntroText");
    fx::FadeTo(levelIntroText.get(), 1, 1.0f);
}

void GameManager::FadeInImages() {
    fx::FadeTo(levelIntroImage.get(), 1, 1.0f);
    fx::FadeTo(levelIntroText.get(), 1, 1.0f);
}

void GameManager::FadeInImages2() {
    fx::FadeTo(VX_REF(levelIntroImage2), 1, 1.0f);
    fx::FadeTo(VX_REF(levelIntroText2), 1, 1.0f);
}

void GameManager::FadeOutImages() {
    fx::FadeTo(levelIntroImage.get(), 0, 1.0f);
    fx::FadeTo(levelIntroText.get(), 0, 1.0f);
}

void GameManager::EnableContinueButton() { Show(VX_REF(ContinueGameBtn), true); }

void GameManager::ShowHudAndPlay() {
    Show(VX_REF(_hud), true);
    EnableControl();
    if (HUD* h = hud()) h->FadeSplatter(0, 0.01f);
}

// Picks how play begins after the first intro page. The scene is tested before the train, launcher
// and popup levels because currentLevel comes from the level selection even in a tutorial: in
// TutorialHelp2 with level 6 selected, the tutorial branch is taken. Branches that only open
// another page return without HUD or route, which a later operation then switches on.
void GameManager::ContinueGame() {
    Show(VX_REF(levelIntroObjects), false);
    const std::string scene = SceneFlow::ActiveSceneName();
    const int level = currentLevel;
    if (scene == kTutorial1 || level == 2) {
        ShowSecondIntroPage();
        return;
    }
    // The second tutorial starts without the shoot, zoom and gun-change images, and the route is
    // left as it is.
    if (scene == kTutorial2) {
        Show(VX_REF(_hud), true);
        if (HUD* h = hud()) {
            fx::SetImageEnabled(h->shootButton.get(), false);
            fx::SetImageEnabled(h->zoomBtn.get(), false);
            fx::SetImageEnabled(h->gunChangeButton.get(), false);
        }
        EnableControl();
        if (HUD* h = hud()) h->FadeSplatter(0, 0.01f);
        return;
    }
    if (level == 6 || level == 8 || level == 13 || level == 18 || level == 19) {
        // The train levels: their areas follow the train, not the flight.
        SetRouteEnabled(false);
        ShowHudAndPlay();
        return;
    }
    if (level == 3) {
        ShowSecondIntroPage();
        return;
    }
    if (level == 4) {
        // Play waits here until ConrinueLevel4 closes the popup.
        Show(VX_REF(level4Popup), true);
        fx::MoveTo(level4Popup.get(), Vec3(0), 1.0f, Ease::OutExpo, /*local=*/true);
        return;
    }
    ShowHudAndPlay();
    SetRouteEnabled(true);
}

// Does not start play itself: ContinueGameAfterIntroducing, ContinueLauncherTutorial and
// ContinueGameAfterTutoril are the operations that hide this page and start the route.
void GameManager::ShowSecondIntroPage() {
    Show(VX_REF(levelIntroObjects2), true);
    StartTyping(levelIntroText2, "levelIntroText2");
}

void GameManager::ContinueGameAfterIntroducing() {
    SetRouteEnabled(true);
    Show(VX_REF(levelIntroObjects2), false);
    ShowHudAndPlay();
}

void GameManager::ConrinueLevel4() {
    Show(VX_REF(level4Popup), false);
    ShowHudAndPlay();
    SetRouteEnabled(true);
}

void GameManager::ContinueLauncherTutorial() {
    const int launcherUsed = Pref::onTimeLauncer.Get();
    Show(VX_REF(levelIntroObjects2), false);
    ShowHudAndPlay();
    // While onTimeLauncer is still 0, the value that also hides the gun-change button in
    // SwitchLevel, the shoot and zoom buttons stop taking clicks and the help objects come up. The
    // route starts in either case.
    if (launcherUsed == 0) {
        if (HUD* h = hud()) {
            fx::SetClickTarget(h->shootButton.get(), false);
            fx::SetClickTarget(h->zoomBtn.get(), false);
        }
        Show(VX_REF(level3HelpObjects), true);
    }
    SetRouteEnabled(true);
}

// Unlike ShowHudAndPlay it does not call EnableControl; it calls CheckControls by name on the
// BulletPointRayCast found from mainPlayer, and a player without one simply skips that.
void GameManager::ContinueGameAfterTutoril() {
    Log::Info("called");
    fx::SetCanvasEnabled(VX_REF(_hud), true);
    Show(VX_REF(levelIntroObjects2), false);
    Show(_hud.get(), true);
    if (Behaviour* help = byname::FindBehaviour(VX_REF(mainPlayer), "BulletPointRayCast", true, true))
        help->Call("CheckControls");
    if (HUD* h = hud()) h->FadeSplatter(0, 0.01f);
    SetRouteEnabled(true);
}

// ---------------------------------------------------------------- controls

void GameManager::SetRouteEnabled(bool on) {
    if (HelicopterManager* route = helicopter()) route->SetEnabled(on);
}

void GameManager::SetAimingEnabled(bool on) {
    Entity* helicopterEntity = VX_REF(mainHelicopter);
    if (!helicopterEntity) return;
    // Inactive parts count: at creation the helicopter's tree may not have joined the scene yet.
    if (auto* aim = helicopterEntity->GetComponentInChildren<RotationController>(/*includeInactive=*/true))
        aim->SetEnabled(on);
    else ref_.Report(*this, "mainHelicopter", "has no RotationController below it");
}

void GameManager::EnableControl() { SetAimingEnabled(true); }

void GameManager::DisableControlSwipe() { SetAimingEnabled(false); }

// Route and aiming go off first, so they are off even when no camera is tagged and the method
// returns early.
void GameManager::DisableControls() {
    SetRouteEnabled(false);
    SetAimingEnabled(false);
    Entity* camera = world().FindWithTag("MainCamera");
    if (!camera) {
        ref_.Report(*this, "MainCamera", "is not in the scene (no entity tagged \"MainCamera\")");
        return;
    }
    if (CameraShakeNew* shake = camera->GetComponent<CameraShakeNew>()) shake->SetEnabled(false);
    if (CamZoom* zoom = camera->GetComponent<CamZoom>()) zoom->SetEnabled(false);
}

void GameManager::ActivateHelicopterWayPoints() { SetRouteEnabled(true); }

void GameManager::StopShooting() { world().Send(allPlayerGuns.get(), "StopShoot"); }

// ---------------------------------------------------------------- areas, victory, defeat

void GameManager::CheckTargets() {
    // Once the level is decided, late kills (a bullet still in flight) decide nothing more.
    if (isLevelComplete || isLevelFailed) return;
    if (currentArea == 0) return;
    if (currentArea > static_cast<int>(allTargetsList.size())) {
        ref_.Report(*this, "allTargetsList", "has no target for area " + std::to_string(currentArea));
        return;
    }
    // Areas count from 1 and their goals from index 0. With goals {3, 5}, the third kill in area 1
    // resets the count and schedules the route for a second later, and the return below ends the
    // call since 1 < 2; the fifth kill in area 2 goes on to complete the level.
    if (EnemyCount < allTargetsList[currentArea - 1]) return;

    Log::Info("target completed in current area {}", currentArea);
    // Zeroed so that the next area counts from nothing; currentArea is not advanced here.
    EnemyCount = 0;
    Schedule("ActivateHelicopterWayPoints", 1.0f);
    const std::string scene = SceneFlow::ActiveSceneName();
    // helpDone is set by DisableAllHelps, so the bullet help is not scheduled again once the helps
    // have been closed.
    if (scene == kTutorial2 && !helpDone) Schedule("ShowBulletTutorial", 2.0f);
    if (currentArea < static_cast<int>(allTargetsList.size())) return;

    Log::Info("level completed");
    Show(VX_REF(_hud), false);
    if (GameManager* gm = _instance.get()) gm->StopShooting();
    DisableControls();
    Pref::NoOfEnergies.Set(Pref::NoOfEnergies.Get() + 1);
    // Also makes GameOver return at once, so a late hit cannot turn the victory into a defeat.
    isLevelComplete = true;
    if (scene == kTutorial1) Pref::playedTutorial.Set(1);
    const bool tutorial = scene == kTutorial1 || scene == kTutorial2;
    // Unlocks the next level only when the newest one was beaten: with 5 unlocked, winning level 5
    // stores 6, while replaying level 3 leaves 5.
    if (!tutorial && LevelSelection::selectedLevel >= Pref::unlockLevels.Get())
        Pref::unlockLevels.Set(LevelSelection::selectedLevel + 1);
    Log::Info(" total levels unlocked {}", Pref::unlockLevels.Get());
    // Counted from the last kill: the end view starts at 3 seconds and CallLevelComplete is due at
    // 9, which leaves EndView's 6-second slide just time to finish.
    Schedule("ChangeCamera", 3.0f);
    Schedule("CallVictoryAnimation", 5.0f);
    Schedule("CallLevelComplete", 9.0f);
}

void GameManager::EndView() {
    Entity* camera = world().FindWithTag("MainCamera");
    if (!camera) {
        ref_.Report(*this, "MainCamera", "is not in the scene (no entity tagged \"MainCamera\")");
        return;
    }
    fx::MoveTo(camera, Vec3(0, 0, 5.75f), 6.0f, Ease::OutExpo, /*local=*/true);
    fx::RotateTo(camera, Vec3(357, 205.46f, 0), 2.0f, Ease::OutExpo, /*local=*/true);
}

// Unlike in EndView, a missing camera or CamZoom is passed over without a report. At the end of a
// level DisableControls has already disabled the component, but the method is called on it
// directly.
void GameManager::ZoomOut() {
    Entity* camera = world().FindWithTag("MainCamera");
    if (CamZoom* zoom = camera ? camera->GetComponent<CamZoom>() : nullptr) zoom->ZoomOut();
}

void GameManager::ChangeCamera() {
    if (ObjectRotateTo* spin = ref_.On<ObjectRotateTo>(*this, fanTop, "fanTop")) spin->SetEnabled(true);
    if (ObjectRotateTo* spin = ref_.On<ObjectRotateTo>(*this, fanBehind, "fanBehind")) spin->SetEnabled(true);
    Show(VX_REF(interior), true);
    ZoomOut();
    // The draw is 0, 1 or 2; 1 selects 25, and 0 and 2 both select 26.
    winRandomAnim = Random::Range(0, 3);
    fx::SetAnimatorInt(VX_REF(mainPlayer), "playerCount", winRandomAnim == 1 ? 25 : 26);
    EndView();
}

void GameManager::GameOver() {
    if (isLevelFailed || isLevelComplete) return;
    if (HelicopterManager* route = helicopter())
        for (const Handle<Entity>& group : route->totalAreas) Show(group.get(), false);
    // Set before the end steps, so that CheckTargets can no longer complete the level while the 4
    // seconds to CallLevelFail run.
    isLevelFailed = true;
    Show(VX_REF(_hud), false);
    if (HUD* h = hud()) {
        Show(h->cursor1.get(), false);
        Show(h->cursor2.get(), false);
        Show(h->cursor3.get(), false);
    }
    StopShooting();
    DisableControls();
    fx::SetAnimatorInt(VX_REF(mainPlayer), "playerCount", 27);
    EndView();
    Schedule("CallLevelFail", 4.0f);
    if (ObjectRotateTo* spin = ref_.On<ObjectRotateTo>(*this, fanTop, "fanTop")) spin->SetEnabled(true);
    if (ObjectRotateTo* spin = ref_.On<ObjectRotateTo>(*this, fanBehind, "fanBehind")) spin->SetEnabled(true);
    Show(VX_REF(interior), true);
    ZoomOut();
}

void GameManager::CallVictoryAnimation() {}

void GameManager::CallLevelComplete() {
    // Tested before the level number, since a tutorial also carries a currentLevel from the
    // selection. It leaves through LoadTutorial2 after 0.2 seconds.
    if (InTutorial()) {
        SetAimingEnabled(false);
        SetRouteEnabled(false);
        Show(VX_REF(victoryAnimation), false);
        DisableControls();
        DisableFirstGunAimHelp();
        Schedule("LoadTutorial2", 0.2f);
    } else if (currentLevel >= 20) {
        // Set before the load, so that the name is in place when the Loading scene starts.
        Loading::nextlevel = "Menu";
        SceneFlow::Load("Loading");
    } else {
        SceneFlow::Load("LevelCompleted");
    }
}

void GameManager::DisableFirstGunAimHelp() {
    // The aim-ray help under the first gun of the gun controller's list.
    Behaviour* guns = byname::FindBehaviour(allPlayerGuns.get(), "CurrentGunHandling", false, true);
    if (!guns) return;
    const FieldInfo* list = guns->GetType().FindField("guns");
    if (!list) return;
    // The gun controller is reached only by name, so its list is read through the field
    // description as JSON: an array of entity paths, the first of which is resolved in the world.
    // A missing controller, field or entry ends the method without a report.
    const Json paths = list->get(static_cast<const Component*>(guns), GlobalWriteContext());
    if (!paths.is_array() || paths.empty() || !paths[0].is_string()) return;
    Entity* firstGun = world().FindPath(paths[0].get<std::string>());
    if (Behaviour* help = byname::FindBehaviour(firstGun, "BulletPointRayCast", true, true)) help->SetEnabled(false);
}

void GameManager::CallLevelFail() { SceneFlow::Load("LevelFailed"); }

void GameManager::LoadTutorial2() { SceneFlow::Load("TutorialLevelComplete"); }

void GameManager::LevelSelectionAfterTutorial() { SceneFlow::Load("TutorialLevelComplete"); }

// ---------------------------------------------------------------- tutorial helps

void GameManager::ShowBulletTutorial() {
    Show(VX_REF(numberOfBulletsObj), true);
    // The help halts the flight and the aim; DisableAllHelps switches both on again.
    SetRouteEnabled(false);
    SetAimingEnabled(false);
}

void GameManager::ShowHealthTutorial() {
    // Drops any other pending call of the same name, so the health help does not open a second
    // time.
    CancelSchedule("ShowHealthTutorial");
    Show(VX_REF(numberOfBulletsObj), false);
    Show(VX_REF(healthObj), true);
}

void GameManager::DisableAllHelps() {
    SetRouteEnabled(true);
    SetAimingEnabled(true);
    helpDone = true;
    Show(VX_REF(numberOfBulletsObj), false);
    Show(VX_REF(healthObj), false);
}

}  // namespace vx::game
