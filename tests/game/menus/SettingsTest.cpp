// The settings screen as shipped, the music switch in other scenes, and the music objects.
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/render/GUITexture.h"
#include "game/core/PrefKeys.h"
#include "game/menus/MenuBgSound.h"
#include "game/menus/MenuScenes.h"
#include "game/menus/MusicBgCheck.h"
#include "game/menus/MusicMute.h"
#include "game/menus/ScreenResolution.h"
#include "game/menus/Settingsingame.h"
#include "game/menus/SoundMute.h"
#include "game/menus/playBgSound.h"
#include "support/SceneTestWorld.h"

namespace vx::game::test {
namespace {

using ::testing::IsEmpty;

// Fixture for the Settings scene. Preferences have to be set before Open(), because the screen has
// already read them, and may have rewritten them, by the time Open() returns; slider is null until
// then.
class SettingsTest : public MenuSceneTest {
protected:
    // The ASSERT macros return from the function they stand in, so a failed load ends Open() with
    // slider still null and control goes back to the calling test.
    void Open() {
        ASSERT_TRUE(Load("Settings"));
        Frames(1);
        slider = Get<Settingsingame>("SettingsCanvas/Panel/Slider");
        ASSERT_TRUE(slider);
    }
    float DotX() const { return At("SettingsCanvas/Panel/Slider/Track/Dot")->transform().localPosition().x; }
    void Press(const char* button, int times) {
        for (int i = 0; i < times; ++i) ASSERT_TRUE(Click(std::string("SettingsCanvas/Panel/Slider/") + button));
    }
    Settingsingame* slider = nullptr;
};

// Neither the sensitivity nor the step has been stored here, so the screen picks step 4 and writes
// both keys itself: 3.0 for the sensitivity and 4 for the step. The coin total is set first so
// that the label has something other than a default to show.
TEST_F(SettingsTest, FirstVisitShowsStepFourAndStoresItsSensitivity) {
    Pref::totalMoney.Set(777);
    Open();
    EXPECT_EQ(slider->indx, 4);
    EXPECT_FLOAT_EQ(Pref::sensitivity.Get(), 3.0f);
    EXPECT_EQ(Pref::playerIndx.Get(), 4);
    EXPECT_FLOAT_EQ(DotX(), slider->dotPos[4]);
    EXPECT_EQ(TextAt("SettingsCanvas/Coins/TotalMoney"), "777");
    EXPECT_THAT(Errors(), IsEmpty());
}

// One run of the slider: where it starts, which button is pressed how often, and the step and
// sensitivity expected afterwards. Steps run from 1 to 7, which leaves 0 free to mean that nothing
// is stored.
struct StepCase {
    int storedStep;  // 0: never chose one
    const char* button;
    int presses;
    int step;
    float sensitivity;
};

class SensitivitySteps : public SettingsTest, public ::testing::WithParamInterface<StepCase> {};

// The step, both stored keys and the dot must agree after the presses. With {0, "Minus", 3, 1,
// 0.1f} nothing is stored, so the slider starts at 4, goes 3, 2, 1 and stores 0.1.
TEST_P(SensitivitySteps, MoveWithinTheSliderAndStoreTheirValue) {
    const StepCase& c = GetParam();
    // Both keys are written together, the sensitivity from the slider's own table, so the stored
    // pair is consistent. For step 0 both stay absent, which takes the first-visit path.
    if (c.storedStep > 0) {
        Pref::sensitivity.Set(Settingsingame::kSensitivity[c.storedStep]);
        Pref::playerIndx.Set(c.storedStep);
    }
    Open();
    Press(c.button, c.presses);
    EXPECT_EQ(slider->indx, c.step);
    EXPECT_FLOAT_EQ(Pref::sensitivity.Get(), c.sensitivity);
    EXPECT_EQ(Pref::playerIndx.Get(), c.step);
    EXPECT_FLOAT_EQ(DotX(), slider->dotPos[static_cast<size_t>(c.step)]);
}

// Presses past an end are absorbed and not saved up or wrapped round: from step 6, three presses
// of Plus reach 7 with the first and stay there for the other two, storing 6.0.
INSTANTIATE_TEST_SUITE_P(Settings, SensitivitySteps,
                         ::testing::Values(StepCase{0, "Plus", 1, 5, 4.0f}, StepCase{0, "Minus", 3, 1, 0.1f},
                                           StepCase{1, "Minus", 1, 1, 0.1f},  // stays at the first step
                                           StepCase{1, "Minus", 4, 1, 0.1f}, StepCase{7, "Plus", 1, 7, 6.0f},  // and at the last
                                           StepCase{6, "Plus", 3, 7, 6.0f}, StepCase{2, "Plus", 1, 3, 2.0f},
                                           StepCase{3, "Minus", 1, 2, 1.0f}));

// One key press moves the slider one step, here from the first-visit step 4 to 3. The two frames
// after the release would show a slider that kept on moving.
TEST_F(SettingsTest, ArrowKeysWorkTheSlider) {
    Open();
    Input& input = world->GetSystem<Input>();
    input.KeyDown("LeftArrow");
    Frames(1);
    input.KeyUp("LeftArrow");
    Frames(2);
    EXPECT_EQ(slider->indx, 3);
}

// The stored sensitivity 2.0 is a valid value, that of step 3, but the step 99 decides: the pair
// is dropped, 3.0 overwrites the sensitivity and an error is logged. The press at the end shows
// that the slider counts on from 4 and not from 99.
TEST_F(SettingsTest, AStoredStepOutOfRangeGivesTheFirstVisitStep) {
    Pref::sensitivity.Set(2.0f);
    Pref::playerIndx.Set(99);
    Open();
    EXPECT_EQ(slider->indx, 4);
    EXPECT_FLOAT_EQ(Pref::sensitivity.Get(), 3.0f);
    EXPECT_TRUE(Log::Contains("stored step 99 is out of range", LogLevel::Error));
    Press("Plus", 1);
    EXPECT_EQ(slider->indx, 5);
}

// Both keys store the silenced state: 0 is on and 1 is off, so a player without stored keys starts
// with music and sound on. Each click flips one key and swaps which of the On and Off labels is
// active.
TEST_F(SettingsTest, SwitchesToggleTheirKeysAndLabels) {
    Open();
    const char* music = "SettingsCanvas/Panel/Music/Toggle";
    const char* sound = "SettingsCanvas/Panel/Sound/Toggle";
    EXPECT_TRUE(At(std::string(music) + "/On")->IsActiveSelf());
    EXPECT_FALSE(At(std::string(music) + "/Off")->IsActiveSelf());
    ASSERT_TRUE(Click(music));
    EXPECT_EQ(Pref::musicKey.Get(), 1);
    EXPECT_FALSE(At(std::string(music) + "/On")->IsActiveSelf());
    EXPECT_TRUE(At(std::string(music) + "/Off")->IsActiveSelf());
    ASSERT_TRUE(Click(sound));
    EXPECT_EQ(Pref::soundKey.Get(), 1);
    EXPECT_TRUE(At(std::string(sound) + "/Off")->IsActiveSelf());
    ASSERT_TRUE(Click(sound));
    EXPECT_EQ(Pref::soundKey.Get(), 0);
    EXPECT_TRUE(At(std::string(sound) + "/On")->IsActiveSelf());
    EXPECT_EQ(Pref::musicKey.Get(), 1) << "the switches are independent";
}

// Only the music key is set, so the two switches must open with different labels. The key is
// written before Open() because it also decides whether the menu music starts at all.
TEST_F(SettingsTest, LabelsShowTheStoredStateWhenTheScreenOpens) {
    Pref::musicKey.Set(1);
    Open();
    EXPECT_TRUE(At("SettingsCanvas/Panel/Music/Toggle/Off")->IsActiveSelf());
    EXPECT_TRUE(At("SettingsCanvas/Panel/Sound/Toggle/On")->IsActiveSelf());
    EXPECT_FALSE(Get<AudioSource>("MenuBgSound")->isPlaying()) << "no menu music while it is off";
}

// The same AudioSource is followed through both clicks, with no frame run in between by the test,
// so the switch must act on the music object itself and not merely store the key for the next
// screen.
TEST_F(SettingsTest, MusicOffInSettingsStopsTheMenuMusicAndOnStartsIt) {
    Open();
    AudioSource* music = Get<AudioSource>("MenuBgSound");
    ASSERT_TRUE(music->isPlaying());
    ASSERT_TRUE(Click("SettingsCanvas/Panel/Music/Toggle"));
    EXPECT_FALSE(music->isPlaying());
    ASSERT_TRUE(Click("SettingsCanvas/Panel/Music/Toggle"));
    EXPECT_TRUE(music->isPlaying());
}

// A scene of the given name holding the three music objects of a level, all playing.
class MusicSwitchInScenes : public MenuSceneTest, public ::testing::WithParamInterface<std::pair<const char*, bool>> {
protected:
    // Each case gets the same objects under a different file name, so a difference in behaviour
    // can come only from the scene's name. The three sources must keep these entity names, since
    // the two checks below look them up by name.
    void Enter(const std::string& name) {
        const std::string path = scratch.Write("scenes/" + name + ".json", R"({"entities": [
            {"name": "bgSound", "components": [{"AudioSource": {"clip": "music_loop", "loop": true}}]},
            {"name": "helicopterSound", "components": [{"AudioSource": {"clip": "rotor_loop", "loop": true}}]},
            {"name": "ambiance", "components": [{"AudioSource": {"clip": "rotor_loop", "loop": true}}]},
            {"name": "Switch", "components": [{"MusicMute": {}}]}]})");
        ASSERT_TRUE(Load(path));
        Frames(1);
    }
    // This is not the opposite of NonePlaying(): with one or two of the three sources playing,
    // both return false.
    bool AllPlaying() const {
        for (const char* name : {"bgSound", "helicopterSound", "ambiance"})
            if (!Get<AudioSource>(name)->isPlaying()) return false;
        return true;
    }
    bool NonePlaying() const {
        for (const char* name : {"bgSound", "helicopterSound", "ambiance"})
            if (Get<AudioSource>(name)->isPlaying()) return false;
        return true;
    }
    // A member and not a local of Enter(), so the directory with the scene file lasts as long as
    // the fixture.
    vx::test::TempDir scratch;
};

// The key flips in every scene, but the sources react only in play scenes. In "Menu", for example,
// the first call stores 1 while all three sources keep playing.
TEST_P(MusicSwitchInScenes, StopsAndRestartsTheLevelMusicOnlyInPlayScenes) {
    const auto [scene, playScene] = GetParam();
    Enter(scene);
    ASSERT_TRUE(AllPlaying());
    MusicMute* toggle = Get<MusicMute>("Switch");
    toggle->MusicCheck();
    EXPECT_EQ(Pref::musicKey.Get(), 1);
    // No frame runs between the call and this check. Testing both helpers rules out a partial
    // stop: in a play scene none may play, elsewhere all must.
    EXPECT_EQ(NonePlaying(), playScene) << "at once";
    EXPECT_EQ(AllPlaying(), !playScene);
    toggle->MusicCheck();
    EXPECT_EQ(Pref::musicKey.Get(), 0);
    EXPECT_TRUE(AllPlaying());
}

// The false cases include near misses: "LevelSelection" and "Levels" begin like a level but have
// no number, and "Level5b" has a number followed by a letter.
INSTANTIATE_TEST_SUITE_P(Music, MusicSwitchInScenes,
                         ::testing::Values(std::pair{"Level5", true}, std::pair{"Level1", true}, std::pair{"Level20", true},
                                           std::pair{"TutorialHelp1", true}, std::pair{"TutorialHelp2", true},
                                           std::pair{"LevelSelection", false}, std::pair{"Level5b", false},
                                           std::pair{"Levels", false}, std::pair{"Menu", false}));

// A level name is "Level", with that capital, followed by a number without a sign. Zero counts,
// while the bare word does not.
TEST(MusicMuteNames, PlayScenesAreTheLevelsAndTutorials) {
    EXPECT_TRUE(MusicMute::IsPlayScene("Level0"));
    EXPECT_TRUE(MusicMute::IsPlayScene("Level19"));
    EXPECT_FALSE(MusicMute::IsPlayScene("Level"));
    EXPECT_FALSE(MusicMute::IsPlayScene("Level-1"));
    EXPECT_FALSE(MusicMute::IsPlayScene("level5"));
    EXPECT_FALSE(MusicMute::IsPlayScene("LevelCompleted"));
}

// Follows one music object through four scenes. The created flag is true while such an object
// lives; it must be cleared when the Loading scene removes the object, or Settings could not start
// a new one.
TEST_F(MenuSceneTest, MenuMusicLivesOnAcrossMenusAndStopsAtTheLoadingScreen) {
    Pref::playedTutorial.Set(1);
    ASSERT_TRUE(Load("Menu"));
    Frames(1);
    AudioSource* music = Get<AudioSource>("MenuBgSound");
    ASSERT_TRUE(music && music->isPlaying());
    EXPECT_TRUE(MenuBgSound::created);
    ASSERT_TRUE(Load("LevelSelection"));
    Frames(2);
    EXPECT_EQ(world->FindObjectsOfType<MenuBgSound>(true).size(), 1u) << "the screen's own copy made way";
    // Comparing pointers shows that the survivor is the source from the Menu scene and not the
    // copy that LevelSelection brought along.
    EXPECT_EQ(Get<AudioSource>("MenuBgSound"), music);
    EXPECT_TRUE(music->isPlaying());
    size_t plays = 0;
    // Each comparison adds 0 or 1, so this counts how often the clip was started since the test
    // began. A duplicate that played briefly before its removal would make it 2.
    for (const auto& e : world->GetSystem<Audio>().recording()->plays()) plays += e.start.clip == "music_loop";
    EXPECT_EQ(plays, 1u) << "the screen's own copy never played, not even for a frame";
    ASSERT_TRUE(Load("Loading"));
    Frames(2);
    EXPECT_FALSE(world->Find("MenuBgSound"));
    EXPECT_FALSE(MenuBgSound::created);
    ASSERT_TRUE(Load("Settings"));
    Frames(1);
    EXPECT_TRUE(world->Find("MenuBgSound")) << "a new one starts with the next menu screen";
    EXPECT_TRUE(MenuBgSound::created);
}

// The stored choice 1 selects b; 0 and the unknown value 7 both select a.
TEST_F(MenuSceneTest, BackgroundSoundPicksItsClipByTheStoredChoice) {
    for (const auto& [choice, clip] : {std::pair{0, "a_clip"}, std::pair{1, "b_clip"}, std::pair{7, "a_clip"}}) {
        SCOPED_TRACE(choice);
        Pref::PlaybgSound.Set(choice);
        Entity* e = world->CreateEntity("Loop" + std::to_string(choice));
        // The entity is inactive while the component is added, so the clips and the volume are in
        // place before activation runs its start-up code. Added to an active entity, the component
        // could start with its defaults.
        e->SetActive(false);
        auto* loop = e->AddComponent<playBgSound>();
        loop->a = {"a_clip"};
        loop->b = {"b_clip"};
        loop->vol = 0.3f;
        e->SetActive(true);
        AudioSource* source = loop->bg.get();
        ASSERT_TRUE(source);
        EXPECT_TRUE(source->isPlaying()) << "plays on creation";
        EXPECT_FALSE(source->spatial);
        EXPECT_FLOAT_EQ(source->volume, 0.3f);
        // The source, its volume and its playing state are checked straight after activation, the
        // clip and the loop flag only after a frame has run.
        Frames(1);
        EXPECT_EQ(source->clip.name, clip);
        EXPECT_TRUE(source->loop);
        EXPECT_TRUE(source->isPlaying());
    }
}

// Key 0 means that music is on and 1 that it is off, so only the first of the two sources may
// play.
TEST_F(MenuSceneTest, SceneMusicStartsOnlyWhileMusicIsOn) {
    for (int key : {0, 1}) {
        SCOPED_TRACE(key);
        Pref::musicKey.Set(key);
        Entity* e = world->CreateEntity("Music" + std::to_string(key));
        auto* source = e->AddComponent<AudioSource>();
        // With playOnAwake off the source does not start by itself, so a playing source can only
        // be the work of MusicBgCheck.
        source->playOnAwake = false;
        source->clip = {"music_loop"};
        e->AddComponent<MusicBgCheck>();
        Frames(1);
        EXPECT_EQ(source->isPlaying(), key == 0);
    }
}

// The reference rectangle is laid out for a 1280 by 800 screen; scaled is the same rectangle on a
// screen of width by height pixels.
struct ResolutionCase {
    int width, height;
    Rect reference, scaled;
};

class ScreenTextures : public MenuSceneTest, public ::testing::WithParamInterface<ResolutionCase> {};

// Width and height scale separately. At 1024 by 768 the factors are 0.8 and 0.96, so {640, 400,
// -128, 80} becomes {512, 384, -102.4, 76.8}; a negative width keeps its sign.
TEST_P(ScreenTextures, ScaleFromTheReferenceLayoutToTheScreen) {
    const ResolutionCase& c = GetParam();
    world->GetSystem<Input>().SetScreenSize(c.width, c.height);
    Entity* root = world->CreateEntity("Screen");
    root->AddComponent<ScreenResolution>();
    // The texture sits two levels below the root, with an entity without a texture in between, so
    // a search of direct children alone would miss it.
    Entity* child = world->CreateEntity("Bar", world->CreateEntity("Group", root));
    child->AddComponent<GUITexture>()->pixelInset = c.reference;
    Frames(1);
    const Rect got = child->GetComponent<GUITexture>()->pixelInset;
    EXPECT_NEAR(got.x, c.scaled.x, 1e-3);
    EXPECT_NEAR(got.y, c.scaled.y, 1e-3);
    EXPECT_NEAR(got.width, c.scaled.width, 1e-3);
    EXPECT_NEAR(got.height, c.scaled.height, 1e-3);
    EXPECT_EQ(root->GetComponent<ScreenResolution>()->allTextures.size(), 1u);
}

// The first case is the reference size and must leave the rectangle unchanged. The last fills the
// reference screen and must fill the 1920 by 1080 screen too, with factors 1.5 and 1.35.
INSTANTIATE_TEST_SUITE_P(Screen, ScreenTextures,
                         ::testing::Values(ResolutionCase{1280, 800, {100, 50, 200, 40}, {100, 50, 200, 40}},
                                           ResolutionCase{2560, 1600, {100, 50, 200, 40}, {200, 100, 400, 80}},
                                           ResolutionCase{1024, 768, {640, 400, -128, 80}, {512, 384, -102.4f, 76.8f}},
                                           ResolutionCase{1920, 1080, {0, 0, 1280, 800}, {0, 0, 1920, 1080}}));

}  // namespace
}  // namespace vx::game::test
