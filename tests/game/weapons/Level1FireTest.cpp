// Level1 as shipped, played in-process: continue, reach the first area, hold fire at the
// stand-in crate, and watch the magazine count down, the reload, and the crate being pushed.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <fstream>

#include "engine/Log.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/aim/RotationController.h"
#include "game/core/PrefKeys.h"
#include "game/level/GameManager.h"
#include "game/level/HUD.h"
#include "game/level/HelicopterManager.h"
#include "game/menus/LevelSelection.h"
#include "game/weapons/AS_Bullet.h"
#include "game/weapons/AS_BulletHiter.h"
#include "game/weapons/CurrentGunHandling.h"
#include "game/weapons/Gun.h"
#include "game/weapons/GunHud.h"
#include "support/TestWorld.h"

namespace vx::game::test {
namespace {

float Yaw(const Vec3& d) { return Math::kRad2Deg * std::atan2(d.x, d.z); }
float Pitch(const Vec3& d) { return Math::kRad2Deg * std::asin(std::clamp(d.y, -1.0f, 1.0f)); }

class Level1FireTest : public vx::test::WorldTest {
protected:
    Level1FireTest() {
        Prefs::DeleteAll();
        LevelSelection::selectedLevel = 1;
        loaded = world->GetSystem<SceneManager>().LoadSceneNow("Level1");
    }
    ~Level1FireTest() override { Prefs::DeleteAll(); }

    Entity* At(const char* path) const { return world->FindPath(path); }
    Button* ButtonAt(const char* path) const { return At(path)->GetComponent<Button>(); }

    // Turns the aim until the muzzle points at `target`, as a player's drags would.
    void AimAt(const Vec3& target, const Gun& gun) {
        RotationController* aim = world->FindObjectOfType<RotationController>();
        ASSERT_TRUE(aim);
        for (int i = 0; i < 12; ++i) {
            const Transform& muzzle = gun.bulletPoint->transform();
            const Vec3 want = glm::normalize(target - muzzle.position());
            float dYaw = Yaw(want) - Yaw(muzzle.forward());
            if (dYaw > 180) dYaw -= 360;
            if (dYaw < -180) dYaw += 360;
            aim->rotationXtemp += dYaw;
            aim->rotationYtemp += Pitch(want) - Pitch(muzzle.forward());
            world->StepSeconds(0.5);
        }
    }

    bool loaded = false;
};

TEST_F(Level1FireTest, HeldFireAtTheCrateCountsDownReloadsAndPushesIt) {
    ASSERT_TRUE(loaded);
    world->StepSeconds(14.5);
    ButtonAt("LevelIntro/levelIntroObjects/ContinueGameBtn")->FireClick();
    GameManager* gm = GameManager::_instance.get();
    ASSERT_TRUE(gm);
    for (int i = 0; i < 60 * 40 && !HelicopterManager::_instance->reachedInArea; ++i) Frames(1);
    ASSERT_TRUE(HelicopterManager::_instance->reachedInArea);
    world->StepSeconds(5.1);  // settled on the hover spot

    CurrentGunHandling* rack = gm->allPlayerGuns->GetComponent<CurrentGunHandling>();
    ASSERT_TRUE(rack);
    Gun* gun = rack->SelectedGun();
    ASSERT_TRUE(gun);
    EXPECT_EQ(rack->selectedGun, 0);
    Entity* crate = At("Areas/Area1/StandInCrate");
    ASSERT_TRUE(crate);
    ASSERT_TRUE(crate->IsActiveInHierarchy());
    const Vec3 crateAt = crate->transform().position();
    AimAt(crateAt, *gun);
    EXPECT_FALSE(GameManager::sendAlert);

    Text* ammo = At("HUD/BulletsText")->GetComponent<Text>();
    std::vector<std::string> shown{ammo->text};
    Button* fire = ButtonAt("HUD/ShootButton");
    fire->FirePointerDown();
    for (int i = 0; i < 60 * 6; ++i) {
        Frames(1);
        if (ammo->text != shown.back()) shown.push_back(ammo->text);
    }
    fire->FirePointerUp();
    EXPECT_TRUE(GameManager::sendAlert) << "the first shot in the area wakes the enemies";

    // The magazine counted down from full, emptied, reloaded and counted down again.
    ASSERT_GE(shown.size(), 30u);
    EXPECT_EQ(shown[0], "30/30");
    for (int k = 1; k <= 25; ++k) EXPECT_EQ(shown[k], std::to_string(30 - k) + "/30") << k;
    const auto empty = std::find(shown.begin(), shown.end(), "0/30");
    ASSERT_NE(empty, shown.end()) << "the magazine ran dry";
    EXPECT_NE(std::find(empty, shown.end(), "29/30"), shown.end()) << "and was refilled";

    const AS_BulletHiter* receiver = crate->GetComponent<AS_BulletHiter>();
    EXPECT_GT(glm::length(receiver->PositionFocusOffset), 0.0f) << "bullets found the crate on the aim line";
    EXPECT_GT(glm::distance(crate->transform().position(), crateAt), 0.05f) << "and pushed it";
    for (const LogLine& l : Log::Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

// The fire button and the weapon display show what is in the player's hands: the cartridge
// and the rifle for a gun, the grenade and the tube while the launcher is out; and each of
// those pictures is one the build paints.
TEST_F(Level1FireTest, ShootButtonShowsTheGrenadeWhileTheLauncherIsOut) {
    ASSERT_TRUE(loaded);
    // The launcher lesson of level 3 is behind the player: the level starts with the weapon
    // button live.
    Pref::onTimeLauncer.Set(1);
    ASSERT_TRUE(world->GetSystem<SceneManager>().LoadSceneNow("Level1"));
    world->StepSeconds(14.5);
    ButtonAt("LevelIntro/levelIntroObjects/ContinueGameBtn")->FireClick();
    world->StepSeconds(2);
    const HUD* hud = At("HUD")->GetComponent<HUD>();
    ASSERT_TRUE(hud);
    const Image* shoot = At("HUD/ShootButton")->GetComponent<Image>();
    const Image* display = At("HUD/WeaponDisplay")->GetComponent<Image>();
    ASSERT_TRUE(shoot && display);

    std::ifstream in(std::string(VEXHOLD_TEST_DIR) + "/../data/textures/textures.json");
    const Json painted = Json::parse(in, nullptr, false);
    ASSERT_TRUE(painted.contains("textures"));
    for (const std::string* sprite : {&hud->bulletShoot, &hud->granadeShoot, &hud->gunDisplay, &hud->launcherDisplay}) {
        EXPECT_FALSE(sprite->empty());
        EXPECT_TRUE(painted["textures"].contains(*sprite)) << *sprite << " is not painted";
    }
    EXPECT_NE(hud->bulletShoot, hud->granadeShoot);
    EXPECT_NE(hud->gunDisplay, hud->launcherDisplay);

    EXPECT_EQ(shoot->sprite, hud->bulletShoot) << "a gun is out from the start";
    EXPECT_EQ(display->sprite, hud->gunDisplay);
    ASSERT_EQ(gunhud::PlayerState(), "Player_Idle");
    ASSERT_TRUE(At("HUD/GunChangeButton")->GetComponent<Image>()->enabled) << "the weapon button takes a finger";
    ButtonAt("HUD/GunChangeButton")->FireClick();
    CurrentGunHandling* rack = GameManager::_instance->allPlayerGuns->GetComponent<CurrentGunHandling>();
    ASSERT_EQ(rack->selectedGun, 5);
    EXPECT_EQ(shoot->sprite, hud->granadeShoot);
    EXPECT_EQ(display->sprite, hud->launcherDisplay);

    // Put back by hand once the figure holds the launcher.
    for (int i = 0; i < 60 * 3 && gunhud::PlayerState() != "Player_rocket_idle"; ++i) Frames(1);
    ASSERT_EQ(gunhud::PlayerState(), "Player_rocket_idle");
    ButtonAt("HUD/GunChangeButton")->FireClick();
    EXPECT_EQ(rack->selectedGun, 0);
    EXPECT_EQ(shoot->sprite, hud->bulletShoot);
    EXPECT_EQ(display->sprite, hud->gunDisplay);
}

}  // namespace
}  // namespace vx::game::test
