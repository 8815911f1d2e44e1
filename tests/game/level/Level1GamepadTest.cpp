// The shipped Level1 played with a gamepad and left in the background.
#include <gtest/gtest.h>

#include "engine/input/Gamepad.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/KeyShortcut.h"
#include "game/level/GameManager.h"
#include "game/level/HUD.h"
#include "game/level/Pause.h"
#include "game/menus/LevelSelection.h"
#include "game/weapons/CurrentGunHandling.h"
#include "support/SceneTestWorld.h"

namespace vx::game::test {
namespace {

// Loads the shipped scene in place of a built level and feeds it through the Gamepad system.
// Preferences are wiped before and after, so saved progress neither changes a test nor leaks into
// the next one.
class Level1GamepadTest : public vx::test::WorldTest {
protected:
    Level1GamepadTest() {
        Prefs::DeleteAll();
        LevelSelection::selectedLevel = 1;
        // Kept in a flag because a fatal gtest assertion cannot be used in a constructor; each
        // test asserts it first.
        loaded = world->GetSystem<SceneManager>().LoadSceneNow("Level1");
        pad = &world->GetSystem<Gamepad>();
    }
    ~Level1GamepadTest() override { Prefs::DeleteAll(); }

    Pause& PausePanel() const {
        return *static_cast<Pause*>(world->FindComponentOfType(*Types::Find("Pause"), true));
    }
    // Past the intro: the HUD is up and aiming is on.
    void Play() {
        world->StepSeconds(1);
        // A failure here leaves only Play; the calling test goes on.
        ASSERT_TRUE(GameManager::_instance.get());
        GameManager::_instance->ContinueGame();  // the intro's continue button
        Frames(1);
    }
    // Needs both the visible page and the stopped time, so a page shown over a running level does
    // not count.
    bool Paused() const { return PausePanel().pausePage->IsActiveSelf() && world->time().timeScale == 0; }
    // The shortcut on the HUD button that the given key works.
    KeyShortcut* ShortcutOf(const char* button, const char* key) const {
        HUD* hud = GameManager::_instance->hud();
        Entity* e = hud ? (std::string_view(button) == "ShootButton" ? hud->shootButton.get() : nullptr) : nullptr;
        if (!e) return nullptr;
        for (const auto& c : e->components())
            if (auto* k = dynamic_cast<KeyShortcut*>(c.get()); k && k->key == key) return k;
        return nullptr;
    }

    bool loaded = false;
    Gamepad* pad = nullptr;
};

TEST_F(Level1GamepadTest, RightTriggerFiresWhileHeldAndStartPauses) {
    ASSERT_TRUE(loaded);
    Play();
    KeyShortcut* shoot = ShortcutOf("ShootButton", "LeftControl");
    ASSERT_TRUE(shoot);
    auto* guns = world->FindPath("PlayerHelicopter/AimRig/mainPlayer/allPlayerGuns")->GetComponent<CurrentGunHandling>();
    ASSERT_TRUE(guns);
    ASSERT_FALSE(guns->shooting);
    // 0.9 has to count as pressed and 0.1, further down, as released. Both the shortcut and the
    // gun are checked, so the press is followed through to the shooting.
    pad->SetAxis(Gamepad::Axis::RightTrigger, 0.9f);
    Frames(2);
    EXPECT_TRUE(shoot->held());
    EXPECT_TRUE(guns->shooting);
    Frames(30);
    EXPECT_TRUE(shoot->held()) << "held as long as the trigger is";
    EXPECT_TRUE(guns->shooting);
    pad->SetAxis(Gamepad::Axis::RightTrigger, 0.1f);
    Frames(2);
    EXPECT_FALSE(shoot->held());
    EXPECT_FALSE(guns->shooting);

    ASSERT_FALSE(Paused());
    // Held for two frames and then let go: holding must not toggle the pause twice, and the
    // release must not undo it.
    pad->SetButton(Gamepad::Button::Start, true);
    Frames(2);
    pad->SetButton(Gamepad::Button::Start, false);
    Frames(2);
    EXPECT_TRUE(Paused());
}

TEST_F(Level1GamepadTest, GoingToTheBackgroundPausesAndComingBackDoesNotResume) {
    ASSERT_TRUE(loaded);
    Play();
    ASSERT_FALSE(Paused());
    world->SetBackground(true);
    Frames(1);
    EXPECT_TRUE(Paused());
    world->SetBackground(false);
    // A full second in the foreground shows that the pause stays until ClosePause is called.
    world->StepSeconds(1);
    EXPECT_TRUE(Paused());
    PausePanel().ClosePause();
    Frames(1);
    EXPECT_FALSE(Paused());
}

}  // namespace
}  // namespace vx::game::test
