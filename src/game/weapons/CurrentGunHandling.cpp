/*
 * Turns the shoot and weapon buttons into shots and gun swaps. OnCreate picks the level's gun, and
 * two delayed calls then set up the crosshair, pose and ammo counter. Shoot and StopShoot switch
 * `shooting`; while it is set, OnFrame asks the selected Gun to fire, and the Gun decides whether
 * a round leaves. selectedGun is shared state: each Gun reads it through this rack to find its
 * stats and codes. ChangeGun lends the launcher or takes it back, and a spent launcher calls
 * DisableLauncher, which leads to EnableGuns a second later.
 */
#include "game/weapons/CurrentGunHandling.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/audio/AudioSource.h"
#include "engine/prefs/Prefs.h"
#include "engine/ByTypeName.h"
#include "game/core/PrefKeys.h"
#include "game/core/SceneFlow.h"
#include "game/core/SceneFx.h"
#include "game/level/GameManager.h"
#include "game/level/HUD.h"
#include "game/level/HelicopterManager.h"
#include "game/menus/LevelSelection.h"
#include "game/weapons/Gun.h"
#include "game/weapons/GunCatalogue.h"
#include "game/weapons/GunHud.h"

namespace vx::game {

namespace {
constexpr int kLauncher = GunCatalogue::kLauncher;

bool InScene(std::string_view name) { return SceneFlow::ActiveSceneName() == name; }

void SetActive(const Handle<Entity>& e, bool on) {
    if (e) e->SetActive(on);
}

// The tutorials hand over to the next lesson at the first press of the shoot button.
void FirstPressLesson(bool GameManager::*check) {
    GameManager* gm = GameManager::_instance.get();
    // The flag chosen by `check` is also the guard: it is set on the first press, so later presses
    // leave the hint and the zoom button alone.
    if (!gm || gm->*check) return;
    gm->*check = true;
    if (Component* help = byname::ComponentBelow(gm->mainPlayer.get(), "BulletPointRayCast"))
        if (Entity* hint = byname::ReadEntity(*help, "shootHelp")) hint->SetActive(false);
    if (const HUD* hud = gunhud::Hud()) fx::SetClickTarget(hud->zoomBtn.get(), true);
}
}  // namespace

// The names given to Schedule in this class match VX_OP entries here; rename them together.
VX_DESCRIBE(CurrentGunHandling) {
    t.VX_FIELD(selectedGun)
        .VX_FIELD(defaultGun)
        .VX_FIELD(guns)
        .VX_FIELD(totalGunBullets)
        .VX_FIELD(totalLauncerBullets)
        .VX_FIELD(shooting)
        .VX_FIELD(canChange)
        .VX_OP(Shoot)
        .VX_OP(StopShoot)
        .VX_OP(ChangeGun)
        .VX_OP(checkCurrentGun)
        .VX_OP(AssignTotalBullets)
        .VX_OP(DisableLauncher)
        .VX_OP(EnableGuns);
}

Gun* CurrentGunHandling::GunAt(int index) const {
    // The range test comes before the element is read, so asking for launcher index 5 on a rack of
    // five entries gives null, not a read past the end.
    if (index < 0 || index >= static_cast<int>(guns.size()) || !guns[index]) return nullptr;
    return guns[index]->GetComponent<Gun>();
}

void CurrentGunHandling::OnCreate() {
    for (const Handle<Entity>& gun : guns) SetActive(gun, false);
    const int index = GunOfThisLevel();
    selectedGun = defaultGun = index;
    // GunOfThisLevel returns its fallback 0 without looking at the rack, so the entry is tested
    // here before it is used.
    if (GunAt(index)) guns[index]->SetActive(true);
    if (const std::optional<GunStats> stats = GunCatalogue::Stats(index)) {
        totalGunBullets = stats->totalGunBullets;
        totalLauncerBullets = GunCatalogue::kLauncherRounds;
    }
}

// The tutorials always use gun 0. Elsewhere the stored choice, which must name a gun the rack
// holds: a placeholder, the launcher or anything else falls back to gun 0.
int CurrentGunHandling::GunOfThisLevel() const {
    if (InScene("TutorialHelp1") || InScene("TutorialHelp2")) return 0;
    const std::string_view key = Pref::currentGunSelected.key;
    if (!Prefs::HasKey(key)) return 0;
    // Two different defaults agree only when the key holds an integer.
    const int stored = Prefs::GetInt(key, -1);
    // With text under the key the two reads give -1 and -2 and differ. A stored -1 reads as -1
    // twice, counts as a number, and is then turned down by IsEquippable.
    const bool isNumber = stored == Prefs::GetInt(key, -2);
    if (isNumber && GunCatalogue::IsEquippable(stored) && GunAt(stored)) return stored;
    Log::Error("preference '{}' holds {}, which is no gun of this rack; the level uses gun 0", key,
               isNumber ? std::to_string(stored) : "'" + Prefs::GetString(key) + "'");
    return 0;
}

void CurrentGunHandling::OnStart() {
    shooting = false;
    canChange = true;
    // A Gun loads its catalogue values 0.01 s after its own start, so the counter drawn at 0.2 s
    // can show the loaded Clip instead of the field's default.
    Schedule("checkCurrentGun", 0.1f);
    Schedule("AssignTotalBullets", 0.2f);
}

void CurrentGunHandling::checkCurrentGun() { ShowGroupOf(selectedGun); }

void CurrentGunHandling::AssignTotalBullets() {
    if (const Gun* gun = SelectedGun()) gunhud::SetAmmoText(gun->Clip, totalGunBullets);
}

void CurrentGunHandling::ShowGroupOf(int gun) {
    const GunGroup group = GunCatalogue::Group(gun);
    gunhud::ShowCrosshairOf(group);
    gunhud::SetPlayerCode(GunCatalogue::Codes(group).idle);
}

void CurrentGunHandling::ActivateOnly(int index) {
    // The others go off before the chosen one comes on, so two guns are not active together. An
    // index outside the rack turns all of them off.
    for (int i = 0; i < static_cast<int>(guns.size()); ++i)
        if (i != index) SetActive(guns[i], false);
    if (index >= 0 && index < static_cast<int>(guns.size())) SetActive(guns[index], true);
}

// ---------------------------------------------------------------- fire control

void CurrentGunHandling::Shoot() {
    if (InScene("TutorialHelp1")) FirstPressLesson(&GameManager::firstShotCheck);
    else if (InScene("TutorialHelp2")) FirstPressLesson(&GameManager::firstZoomCheck);
    // Rifles use code 0 both idle and firing, so they need no change here. The launcher sends 11
    // and the heavy guns 21; StopShoot brings back 10 or 20.
    if (selectedGun > 4) gunhud::SetPlayerCode(GunCatalogue::Codes(GunCatalogue::Group(selectedGun)).firing);
    shooting = true;
}

void CurrentGunHandling::StopShoot() {
    gunhud::SetPlayerCode(GunCatalogue::Codes(GunCatalogue::Group(selectedGun)).idle);
    shooting = false;
    if (Gun* gun = SelectedGun()) SetActive(gun->GunMuzzle, false);
}

void CurrentGunHandling::OnFrame() {
    if (!shooting) return;
    // The figure is changing magazines: no shot, no muzzle flash, no alert.
    if (gunhud::PlayerState() == "Player_reload") return;
    // Calling this every frame does not set the rate of fire: Gun::Shoot returns early until its
    // own interval has passed. The muzzle object stays on between rounds and is switched off by
    // StopShoot or by the start of a reload cycle.
    if (Gun* gun = SelectedGun()) {
        gun->Shoot();
        SetActive(gun->GunMuzzle, true);
    }
    RaiseAlert();
}

// The first shot after arriving in an area wakes the enemies, with one alarm.
void CurrentGunHandling::RaiseAlert() {
    const HelicopterManager* route = HelicopterManager::_instance.get();
    if (!route || !route->reachedInArea) return;
    // sendAlert is tested before it is set below, which limits the alarm to one. With sound
    // switched off the alarm is skipped, but the alert is still raised.
    if (!GameManager::sendAlert && Pref::soundKey.Get() == 0)
        if (Entity* alarm = world().Find("enemyAlertSound"))
            if (AudioSource* source = alarm->GetComponent<AudioSource>()) source->Play();
    GameManager::sendAlert = true;
}

// ---------------------------------------------------------------- the launcher

void CurrentGunHandling::ChangeGun() {
    LauncherLesson();
    const std::string state = gunhud::PlayerState();
    // Swaps wait for an idle pose, so a press during a reload or while firing is ignored. The
    // state was read once above, so both branches judge the same pose.
    if (selectedGun != kLauncher && (state == "Player_Idle" || state == "Player_Chain_Idle") && canChange) {
        const Gun* launcher = GunAt(kLauncher);
        // Leaving before selectedGun changes keeps the current gun selected and active.
        if (!launcher) return;  // a rack without a launcher lends none
        selectedGun = kLauncher;
        ActivateOnly(kLauncher);
        gunhud::SetPlayerCode(GunCatalogue::Codes(GunGroup::Launcher).idle);
        gunhud::ShowLauncherSprites(true);
        gunhud::ShowCrosshairOf(GunGroup::Launcher);
        // The launcher's rounds are counted in AmmoIn, while the other guns show Clip.
        gunhud::SetAmmoText(launcher->AmmoIn, totalLauncerBullets);
    } else if (selectedGun == kLauncher && state == "Player_rocket_idle" && canChange) {
        Log::Info("in condition 2 for gun+++ bullets over");
        // Putting the launcher away by hand leaves its AmmoIn and canChange as they are, so it can
        // be taken out again with the rounds it still has.
        selectedGun = defaultGun;
        ActivateOnly(defaultGun);
        ShowGroupOf(defaultGun);
        gunhud::ShowLauncherSprites(false);
        if (const Gun* gun = SelectedGun()) gunhud::SetAmmoText(gun->Clip, totalGunBullets);
    }
}

// Level 3 teaches the launcher: the first press of the weapon button lets the level go on.
void CurrentGunHandling::LauncherLesson() {
    GameManager* gm = GameManager::_instance.get();
    // launcherHelp stops a repeat within this GameManager's life, and the stored preference stops
    // one in later plays of level 3.
    if (LevelSelection::selectedLevel != 3 || !gm || gm->launcherHelp || Pref::onTimeLauncer.Get() == 1) return;
    if (Entity* heli = gm->mainHelicopter.get())
        if (HelicopterManager* route = heli->GetComponent<HelicopterManager>()) route->SetEnabled(true);
    gm->launcherHelp = true;
    if (const HUD* hud = gunhud::Hud()) {
        fx::SetClickTarget(hud->shootButton.get(), true);
        fx::SetClickTarget(hud->zoomBtn.get(), true);
    }
    SetActive(gm->level3HelpObjects, false);
    Pref::onTimeLauncer.Set(1);
}

void CurrentGunHandling::DisableLauncher() {
    Log::Info(" +++++++++disable ");
    Log::Info("++++++ {}", selectedGun);
    // Until EnableGuns runs, selectedGun still names the launcher; canChange, cleared below, keeps
    // ChangeGun from acting in that second.
    Schedule("EnableGuns", 1.0f);
    gunhud::ShowLauncherSprites(false);
    // Gun::StepReady tests Clip right after this call returns. With gun 0 equipped the launcher's
    // Clip becomes 30, so it goes on to the bolt cycle with 29 and not to the empty state.
    if (Gun* launcher = GunAt(kLauncher)) launcher->Clip = totalGunBullets;
    // Within this class only OnStart sets this back, so a spent launcher is not lent again in the
    // level.
    canChange = false;
}

void CurrentGunHandling::EnableGuns() {
    // Must come before SelectedGun below, which would otherwise return the launcher and put its
    // numbers on the counter.
    selectedGun = defaultGun;
    const GunGroup group = GunCatalogue::Group(defaultGun);
    if (group == GunGroup::Heavy) {
        gunhud::SetPlayerCode(GunCatalogue::Codes(group).idle);
        gunhud::ShowCrosshair("cursor3", true);
    } else {
        Log::Info("disabled launcher and enabled gun in");
        gunhud::SetPlayerCode(GunCatalogue::Codes(GunGroup::Rifle).idle);
        gunhud::ShowCrosshair("cursor1", true);
    }
    gunhud::ShowCrosshair("cursor2", false);
    if (const Gun* gun = SelectedGun()) gunhud::SetAmmoText(gun->Clip, gun->ClipSize);
    ActivateOnly(defaultGun);
}

}  // namespace vx::game
