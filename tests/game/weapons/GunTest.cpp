/*
 * Plays the rack and its guns frame by frame: equipping at level start, firing, cooling down,
 * reloading, raising the alert, and borrowing the launcher. Tests press and release through the
 * rack, as the fire button would, step the world, and then compare the gun's counters with the
 * ammunition text, the crosshairs and the figure's code. Timing is checked by counting frames, 60
 * a second unless a test gives another rate. Gun settings go in through configure and the
 * selection through the preferences, both before the rack is built.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Log.h"
#include "game/core/PrefKeys.h"
#include "game/core/SceneFx.h"
#include "game/menus/LevelSelection.h"
#include "game/weapons/GunRack.h"

namespace vx::game::test {
namespace {

class GunTest : public GunRackTest {
protected:
    // Level start and the scheduled set-up calls (magazine, crosshair, ammunition text).
    void Start(int gun) {
        // Stored before Build because the rack picks its gun from this value at level start.
        Pref::currentGunSelected.Set(gun);
        Build();
        // Twenty frames are a third of a second, enough for the scheduled calls to have run.
        Frames(20);
    }
    // Frames in which the selected gun's magazine or ready rounds went down, holding fire.
    std::vector<double> HoldAndRecordShots(int frames, float fps) {
        // Adding both counters lets one recorder serve guns that spend the magazine and guns that
        // spend ready rounds. It notes at most one shot per frame, stamped with the time after
        // that frame.
        std::vector<double> shots;
        rack->Shoot();
        for (int i = 0; i < frames; ++i) {
            const int before = Selected()->Clip + Selected()->AmmoIn;
            Frames(1, fps);
            if (Selected()->Clip + Selected()->AmmoIn < before) shots.push_back(Now());
        }
        rack->StopShoot();
        return shots;
    }
};

TEST_F(GunTest, LevelStartEquipsTheStoredGunAndLoadsItsTables) {
    const struct {
        int gun, clip;
        float fireRate;
        const char* crosshair;
        int code;
    } rows[] = {{0, 30, 0.1f, "cursor1", 0}, {2, 55, 0.06f, "cursor1", 0}, {7, 110, 0.1f, "cursor3", 20}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.gun);
        Reset();
        Start(r.gun);
        EXPECT_EQ(rack->selectedGun, r.gun);
        EXPECT_EQ(rack->defaultGun, r.gun);
        // Also proves that the other eight gun objects were switched off, not just that the chosen
        // one is on.
        for (int i = 0; i < 9; ++i) EXPECT_EQ(rack->guns[i]->IsActiveSelf(), i == r.gun) << "gun object " << i;
        EXPECT_EQ(Selected()->Clip, r.clip);
        EXPECT_EQ(Selected()->ClipSize, r.clip);
        EXPECT_FLOAT_EQ(Selected()->FireRate, r.fireRate);
        EXPECT_EQ(rack->totalGunBullets, r.clip);
        EXPECT_EQ(rack->totalLauncerBullets, 3);
        EXPECT_EQ(AmmoText(), std::to_string(r.clip) + "/" + std::to_string(r.clip));
        for (const Handle<Entity>& c : {hud->cursor1, hud->cursor2, hud->cursor3})
            EXPECT_EQ(c->IsActiveSelf(), c->name == r.crosshair) << c->name;
        EXPECT_EQ(PlayerCode(), r.code);
    }
}

// The shop's first-visit placeholder, the launcher and anything else must not index past the rack.
TEST_F(GunTest, StoredSelectionThatNamesNoRackGunFallsBackToGunZero) {
    const struct {
        const char* stored;
        std::vector<int> entries;
    } rows[] = {{"10", {0, 1, 2, 3, 4, 5, 6, 7, 8}}, {"5", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
                {"-1", {0, 1, 2, 3, 4, 5, 6, 7, 8}}, {"99", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
                {"\"six\"", {0, 1, 2, 3, 4, 5, 6, 7, 8}}, {"3", {0, 5}}};
    // The values miss in different ways: past the end, before the start, the launcher, a word
    // instead of a number, and last a valid gun number whose rack entry is empty.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.stored);
        Reset();
        Log::ClearLines();
        Prefs::DeleteAll();
        // Goes through text because the typed preference could not store a word where a number
        // belongs.
        ASSERT_EQ(Prefs::SetFromText("currentGunSelected", r.stored), "");
        entries = r.entries;
        // Calls Build directly, since Start would overwrite the value just stored.
        Build();
        Frames(20);
        EXPECT_EQ(rack->selectedGun, 0);
        EXPECT_EQ(rack->defaultGun, 0);
        EXPECT_TRUE(rack->guns[0]->IsActiveSelf());
        // One message in twenty frames shows that the fallback happens once at start and is not
        // repeated.
        EXPECT_EQ(Log::Count("no gun of this rack"), 1u);
        EXPECT_EQ(AmmoText(), "30/30");
    }
}

TEST_F(GunTest, MagazineGunHeldFiresAtMostOncePerFireInterval) {
    // SemiAuto selects the mode in which a shot is taken from the magazine.
    configure = [](int, Gun& g) { g.SemiAuto = true; g.AmmoIn = 1; };
    Start(2);
    const std::vector<double> shots = HoldAndRecordShots(60, 60);
    // Makes sure that the loop below has real gaps to measure.
    ASSERT_GE(shots.size(), 10u);
    for (size_t i = 1; i < shots.size(); ++i) {
        EXPECT_GT(shots[i] - shots[i - 1], 0.06 - 1e-6) << "shot " << i;
        // Shots land on frame boundaries, so a gap may overrun by up to one frame. At 60 frames a
        // second three frames last 0.05 s, too short for 0.06, so the fourth frame fires at about
        // 0.067 s.
        EXPECT_LT(shots[i] - shots[i - 1], 0.06 + 1.0 / 60 + 1e-6) << "shot " << i;
    }
}

TEST_F(GunTest, BelowSixteenFramesASecondEveryHeldFrameFires) {
    configure = [](int, Gun& g) { g.SemiAuto = true; g.AmmoIn = 1; };
    Start(2);
    // A frame lasts 0.1 s here, longer than the 0.06 s interval, so a shot is due in each frame.
    // The time left over is not made up with a second shot: ten frames give ten shots.
    const std::vector<double> shots = HoldAndRecordShots(10, 10);
    EXPECT_EQ(shots.size(), 10u);
}

TEST_F(GunTest, TapShorterThanOneIntervalFiresExactlyOneShot) {
    configure = [](int, Gun& g) { g.SemiAuto = true; g.AmmoIn = 1; };
    Start(0);
    const std::vector<double> shots = HoldAndRecordShots(2, 60);  // 2 frames < 0.1 s
    EXPECT_EQ(shots.size(), 1u);
    // Half a second after the release, any shot still pending would have shown up in the magazine.
    Frames(30);
    EXPECT_EQ(Selected()->Clip, 29);
    // The text showed the count before the shot.
    EXPECT_EQ(AmmoText(), "30/30");
}

TEST_F(GunTest, CooldownModeRestsAfterEachShotThenIsReadyAgain) {
    // With SemiAuto off, a shot comes out of the ready rounds and the gun then rests for
    // CooldownTime; the magazine is not touched, so the text stays at 30/30.
    configure = [](int, Gun& g) { g.SemiAuto = false; g.AmmoIn = 5; g.CooldownTime = 0.3f; };
    Start(0);
    rack->Shoot();
    Frames(1);
    rack->StopShoot();
    Gun* gun = Selected();
    EXPECT_EQ(gun->gunState, Gun::kCooldown);
    EXPECT_EQ(gun->AmmoIn, 4);
    EXPECT_EQ(AmmoText(), "30/30");
    Frames(17);  // 0.283 s
    EXPECT_EQ(gun->gunState, Gun::kCooldown);
    // Brings the wait to 19 frames, about 0.317 s, just past the 0.3 s rest.
    Frames(2);
    EXPECT_EQ(gun->gunState, Gun::kReady);
    // While resting, the held button fires nothing.
    gun->gunState = Gun::kCooldown;
    // This field holds the moment the rest began. Setting it to now starts a full 0.3 s rest, and
    // the five held frames below cover only 0.083 s of it.
    gun->cooldowntime = static_cast<float>(Now());
    const int ammo = gun->AmmoIn;
    rack->Shoot();
    Frames(5);
    EXPECT_EQ(gun->AmmoIn, ammo);
    rack->StopShoot();
}

TEST_F(GunTest, CooldownGunOutOfReadyRoundsRunsABoltCycle) {
    // With a single ready round, the first shot already leaves the gun with nothing to fire.
    configure = [](int, Gun& g) { g.SemiAuto = false; g.AmmoIn = 1; g.CooldownTime = 0.1f; };
    Start(0);
    rack->Shoot();
    Frames(1);
    rack->StopShoot();
    Gun* gun = Selected();
    std::vector<int> states{gun->gunState};
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        // Stores changes only, so the list reads as the path through the states; one that came and
        // went within a frame would not be seen.
        if (states.back() != gun->gunState) states.push_back(gun->gunState);
        if (gun->gunState == Gun::kBoltCycle) {
            EXPECT_EQ(AmmoText(), "0/30");
            EXPECT_EQ(PlayerCode(), 2);
        }
    }
    // Cooldown, ready, bolt cycle, ready: the gun finishes its rest before the cycle begins.
    EXPECT_EQ(states, (std::vector<int>{1, 0, 2, 0}));
    EXPECT_EQ(gun->Clip, 29);                // one round went into the chamber
    EXPECT_EQ(gun->AmmoIn, 30);              // totalGunBullets
    EXPECT_EQ(PlayerCode(), 0);
    EXPECT_TRUE(reloadRing->enabled());      // the ring runs for a rifle
    Frames(200);                             // 3.4 s after the cycle began
    EXPECT_EQ(AmmoText(), "29/30");
    EXPECT_TRUE(hud->cursor1->IsActiveSelf());
}

TEST_F(GunTest, EmptyMagazineReloadsThroughStatesThreeAndFour) {
    const struct {
        bool infinity;
        int pack, clipAfter, packAfter;
    } rows[] = {{true, 90, 30, 90}, {false, 90, 30, 60}, {false, 12, 12, 0}};
    // The three rows cover the refill: an endless pack stays at 90, a counted pack of 90 gives 30
    // and keeps 60, and a pack of 12 gives its last 12 rounds for a short magazine.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.infinity ? "infinite" : "pack " + std::to_string(r.pack));
        Reset();
        // Captures the row by reference, so it may run only during this pass of the loop; Start
        // calls it through Build.
        configure = [&](int, Gun& g) { g.SemiAuto = true; g.AmmoIn = 1; g.InfinityAmmo = r.infinity; g.AmmoPack = r.pack; };
        Start(0);
        Gun* gun = Selected();
        gun->Clip = 1;
        std::vector<int> states{gun->gunState};
        gun->Shoot();  // the last round
        // Ten frames, about 0.167 s, outlast the 0.1 s fire interval, so the next call is not
        // turned away as too early.
        Frames(10);
        EXPECT_EQ(gun->gunState, Gun::kReady);
        gun->Shoot();  // the magazine is found empty
        // Recorded at once, before a frame passes, because the empty state is entered inside the
        // call and could be gone after the next frame.
        states.push_back(gun->gunState);
        std::vector<std::string> texts{AmmoText()};
        double leftFour = -1;
        for (int i = 0; i < 90 && leftFour < 0; ++i) {
            Frames(1);
            if (states.back() != gun->gunState) {
                states.push_back(gun->gunState);
                texts.push_back(AmmoText());
                // Leaving the reload state ends the loop, so the checks below see the gun in the
                // very frame in which the reload finished.
                if (states.size() >= 2 && states[states.size() - 2] == Gun::kReloading) leftFour = Now();
            }
        }
        ASSERT_GE(states.size(), 4u);
        EXPECT_EQ(std::vector<int>(states.begin(), states.begin() + 4), (std::vector<int>{0, 3, 4, 0}));
        EXPECT_EQ(texts[0], "1/30");  // the count before the last shot
        EXPECT_EQ(texts[1], "0/30");  // the empty magazine
        EXPECT_EQ(gun->AmmoPack, r.packAfter);
        if (r.infinity) {
            EXPECT_EQ(gun->Clip, 0);  // refilled half a second later
            // 29 frames are 0.483 s, still short of the half second; the two after them pass it.
            Frames(29);
            EXPECT_EQ(gun->Clip, 0);
            Frames(2);
        }
        Frames(40);
        EXPECT_GT(gun->Clip + gun->AmmoIn, 0) << "the gun can fire again";
        const int before = gun->Clip;
        EXPECT_LE(before, r.clipAfter);
        EXPECT_GE(before, r.clipAfter - 1);  // less the round the bolt cycle chambers
    }
}

TEST_F(GunTest, GunWithoutReloadClipOrAmmunitionPackStaysEmpty) {
    const struct {
        bool clips;
        int pack;
    } rows[] = {{false, 90}, {true, 0}};
    // The first row has ammunition but no clip to play, the second a clip but no ammunition.
    // Lacking either one is enough to prevent the reload.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.clips ? "no pack" : "no clips");
        Reset();
        withClips = r.clips;
        configure = [&](int, Gun& g) { g.SemiAuto = true; g.AmmoIn = 1; g.InfinityAmmo = false; g.AmmoPack = r.pack; };
        Start(0);
        Gun* gun = Selected();
        gun->Clip = 0;
        rack->Shoot();
        Frames(60);
        EXPECT_EQ(gun->gunState, Gun::kEmpty);
        EXPECT_EQ(gun->Clip, 0);
        EXPECT_EQ(AmmoText(), "0/30");
        rack->StopShoot();
    }
}

TEST_F(GunTest, FirstHeldFrameAfterArrivalRaisesTheAlertOnce) {
    Start(0);
    rack->Shoot();
    Frames(10);
    EXPECT_FALSE(GameManager::sendAlert);  // not arrived yet
    EXPECT_FALSE(alarmSound->isPlaying());
    // The button is still down from before, so arriving while firing raises the alert without a
    // new press.
    route->reachedInArea = true;
    Frames(1);
    EXPECT_TRUE(GameManager::sendAlert);
    EXPECT_TRUE(alarmSound->isPlaying());
    // Silenced by hand, so that if the alarm plays again below it must have been started a second
    // time.
    alarmSound->Stop();
    Frames(30);
    EXPECT_FALSE(alarmSound->isPlaying());
    rack->StopShoot();
    rack->Shoot();
    Frames(2);
    EXPECT_FALSE(alarmSound->isPlaying());
    rack->StopShoot();
}

TEST_F(GunTest, AlertWithSoundOffIsRaisedSilently) {
    // In this preference 1 means sound off and 0 means sound on.
    Pref::soundKey.Set(1);
    Start(0);
    route->reachedInArea = true;
    rack->Shoot();
    Frames(1);
    EXPECT_TRUE(GameManager::sendAlert);
    EXPECT_FALSE(alarmSound->isPlaying());
    // Sound comes back on while the button is still held, which shows that the alarm belongs to
    // the moment of the alert and is not caught up later.
    Pref::soundKey.Set(0);
    Frames(5);
    EXPECT_FALSE(alarmSound->isPlaying());  // later frames never sound it
    rack->StopShoot();
}

TEST_F(GunTest, HeldButtonAndMuzzleFlashFollowTheGroup) {
    const struct {
        int gun, firing, idle;
    } rows[] = {{0, 0, 0}, {6, 21, 20}};
    // A rifle uses code 0 both at rest and firing, so only the heavy gun, going from 21 to 20,
    // shows the code change.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.gun);
        Reset();
        Start(r.gun);
        rack->Shoot();
        // The code changes inside the call itself, whereas the flash needs a frame of held fire.
        EXPECT_EQ(PlayerCode(), r.firing);
        Frames(1);
        EXPECT_TRUE(Selected()->GunMuzzle->IsActiveSelf());
        rack->StopShoot();
        EXPECT_EQ(PlayerCode(), r.idle);
        EXPECT_FALSE(Selected()->GunMuzzle->IsActiveSelf());
    }
}

TEST_F(GunTest, FigureChangingMagazinesBlocksFiring) {
    Start(0);
    // 2 is the rifle's reload code. The frame that follows lets the animator enter the reload
    // state, which is what blocks the shots, as the gun itself is ready.
    figure->SetInteger("playerCount", 2);
    Frames(1);
    ASSERT_EQ(figure->currentState(), "Player_reload");
    const int ammo = Selected()->AmmoIn;
    rack->Shoot();
    Frames(3);
    EXPECT_EQ(Selected()->AmmoIn, ammo);
    EXPECT_FALSE(Selected()->GunMuzzle->IsActiveSelf());
    rack->StopShoot();
}

TEST_F(GunTest, LauncherIsLentOnlyFromTheIdlePoses) {
    const struct {
        const char* state;
        int code;
        bool lent;
    } rows[] = {{"Player_Idle", 0, true}, {"Player_Chain_Idle", 20, true}, {"Player_reload", 2, false},
                {"Player_dead", 27, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.state);
        Reset();
        Start(1);
        figure->SetInteger("playerCount", r.code);
        Frames(1);
        // Confirms that the figure really reached the pose; otherwise a refusal could have some
        // other cause.
        ASSERT_EQ(figure->currentState(), r.state);
        rack->ChangeGun();
        // Checked without stepping a frame: the swap, the pictures and the crosshair all change
        // within ChangeGun.
        EXPECT_EQ(rack->selectedGun, r.lent ? 5 : 1);
        EXPECT_EQ(rack->guns[5]->IsActiveSelf(), r.lent);
        EXPECT_EQ(rack->guns[1]->IsActiveSelf(), !r.lent);
        if (r.lent) {
            EXPECT_EQ(PlayerCode(), 10);
            EXPECT_EQ(Sprite(hud->shootButton), "grenade");
            EXPECT_EQ(Sprite(hud->weaponDisplay), "launcher");
            EXPECT_TRUE(hud->cursor2->IsActiveSelf());
            EXPECT_FALSE(hud->cursor1->IsActiveSelf());
        }
    }
}

TEST_F(GunTest, EmptiedLauncherIsPutAwayAndTheWeaponButtonDies) {
    configure = [](int i, Gun& g) {
        if (i == 5) { g.SemiAuto = false; g.AmmoIn = 2; g.CooldownTime = 0.2f; g.FireRate = 0.5f; }
    };
    Start(0);
    rack->ChangeGun();
    ASSERT_EQ(rack->selectedGun, 5);
    Frames(15);  // the launcher starts and keeps its own values
    Gun* launcher = GunAt(5);
    // For the launcher the text shows its ready rounds over the fixed count of three, here two of
    // three.
    EXPECT_EQ(AmmoText(), "2/3");
    EXPECT_FLOAT_EQ(launcher->FireRate, 0.5f);
    rack->Shoot();
    double emptied = -1;
    for (int i = 0; i < 120 && emptied < 0; ++i) {
        Frames(1);
        // The rack withdraws canChange when the last round is gone, which marks the moment from
        // which the delay below is counted.
        if (!rack->canChange) emptied = Now();
    }
    rack->StopShoot();
    ASSERT_GT(emptied, 0);
    EXPECT_EQ(AmmoText(), "0/3");
    EXPECT_TRUE(Log::Contains(" +++++++++disable "));
    EXPECT_TRUE(Log::Contains("++++++ 5"));
    EXPECT_EQ(Sprite(hud->shootButton), "bullet");
    EXPECT_EQ(rack->selectedGun, 5);
    // The button picture changes back at once, but the launcher stays in hand for about a second:
    // after 58 frames, 0.967 s, it is still selected, and after 61, 1.017 s, it is not.
    Frames(58);
    EXPECT_EQ(rack->selectedGun, 5);
    Frames(3);
    EXPECT_EQ(rack->selectedGun, 0);
    EXPECT_TRUE(rack->guns[0]->IsActiveSelf());
    EXPECT_FALSE(rack->guns[5]->IsActiveSelf());
    EXPECT_TRUE(hud->cursor1->IsActiveSelf());
    EXPECT_FALSE(hud->cursor2->IsActiveSelf());
    EXPECT_EQ(PlayerCode(), 0);
    EXPECT_EQ(AmmoText(), "30/30");
    EXPECT_TRUE(Log::Contains("disabled launcher and enabled gun in"));
    // A further second rules out that the weapon button was only blocked for a short while.
    Frames(60);
    rack->ChangeGun();
    EXPECT_EQ(rack->selectedGun, 0);  // dead for the rest of the level
}

TEST_F(GunTest, LauncherPutBackByHandFromTheRocketPose) {
    Start(7);
    rack->ChangeGun();
    ASSERT_EQ(rack->selectedGun, 5);
    // The figure needs these frames to take up the rocket pose, from which the launcher can be
    // handed back.
    Frames(2);
    EXPECT_EQ(figure->currentState(), "Player_rocket_idle");
    rack->ChangeGun();
    // Returns to the gun chosen for the level, not to gun 0, along with the heavy crosshair and
    // idle code.
    EXPECT_EQ(rack->selectedGun, 7);
    EXPECT_TRUE(Log::Contains("in condition 2 for gun+++ bullets over"));
    EXPECT_TRUE(hud->cursor3->IsActiveSelf());
    EXPECT_FALSE(hud->cursor2->IsActiveSelf());
    EXPECT_EQ(PlayerCode(), 20);
    EXPECT_EQ(Sprite(hud->weaponDisplay), "gun");
    EXPECT_EQ(AmmoText(), "110/110");
}

TEST_F(GunTest, LevelThreeLessonRunsOnTheFirstWeaponPressOnly) {
    const struct {
        int level, storedLesson;
        bool runs;
    } rows[] = {{3, 0, true}, {3, 1, false}, {2, 0, false}};
    for (const auto& r : rows) {
        // Labels the row with one number, such as 31 for level 3 with the lesson already stored.
        SCOPED_TRACE(r.level * 10 + r.storedLesson);
        Reset();
        // Needed because Reset keeps the preferences, and the first row stores the lesson as done.
        Prefs::DeleteAll();
        // Set after Reset, which puts static values back.
        LevelSelection::selectedLevel = r.level;
        Pref::onTimeLauncer.Set(r.storedLesson);
        Start(0);
        Entity* help = world->CreateEntity("level3HelpObjects");
        gm->level3HelpObjects = help;
        // Starts from a dead fire button, so that finding it live again can be credited to the
        // lesson.
        fx::SetClickTarget(hud->shootButton.get(), false);
        rack->ChangeGun();
        EXPECT_EQ(gm->launcherHelp, r.runs);
        // Build leaves the route switched off, so an enabled one proves that the lesson ran.
        EXPECT_EQ(route->enabled(), r.runs);
        EXPECT_EQ(help->IsActiveSelf(), !r.runs);
        EXPECT_EQ(hud->shootButton->GetComponent<Image>()->raycastTarget, r.runs);
        EXPECT_EQ(Pref::onTimeLauncer.Get(), r.runs ? 1 : r.storedLesson);
    }
}

TEST_F(GunTest, GunWithoutOptionalPartsOnlySkipsThem) {
    withClips = false;
    // Runs after Build has attached the muzzle, so clearing it here leaves the gun with neither
    // flash nor clips.
    configure = [](int, Gun& g) { g.SemiAuto = true; g.AmmoIn = 1; g.GunMuzzle = {}; };
    Start(0);
    rack->Shoot();
    Frames(30);
    rack->StopShoot();
    // A falling count shows that the missing parts did not stop the gun from firing.
    EXPECT_LT(Selected()->Clip, 30);
}

}  // namespace
}  // namespace vx::game::test
