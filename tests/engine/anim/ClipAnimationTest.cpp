/*
 * Plays small clips on a rifle of three entities and checks what the Animation component does to
 * their transforms, active flags and log. The fixture registers the shared clips; a test calls
 * Rifle to build the hierarchy, starts a clip or lets it start by itself, advances the world with
 * Frames and reads the pose. A frame lasts 1/60 s and the first one after a start shows time 0, so
 * n frames show (n - 1)/60 s.
 */
#include "engine/anim/Animation.h"

#include "engine/anim/AnimTestData.h"

namespace vx::test {
namespace {

class ClipAnimationTest : public AnimDataTest {
protected:
    ClipAnimationTest() {
        Clip("Recoil", R"({"length": 1, "channels": [
            {"path": "Gun", "property": "localPosition", "keys": [{"t": 0, "value": [0, 0, 0]}, {"t": 1, "value": [0, 0, -1]}]},
            {"path": "", "property": "localScale", "keys": [{"t": 0, "value": [1, 1, 1]}, {"t": 0.5, "value": [2, 2, 2]}, {"t": 1, "value": [1, 1, 1]}]}]})");
        // Gun's x is four times the clip's local time, so a position read back tells where in the
        // clip each wrap mode has landed.
        for (const char* wrap : {"once", "loop", "pingPong", "clampForever"})
            Clip(std::string("Slide_") + wrap, std::string(R"({"length": 1, "wrapMode": ")") + wrap + R"(", "channels": [
                {"path": "Gun", "property": "localPosition", "keys": [{"t": 0, "value": [0, 0, 0]}, {"t": 1, "value": [4, 0, 0]}]}]})");
        Clip("Flash", R"({"length": 1, "channels": [
            {"path": "Gun/Muzzle", "property": "active", "keys": [{"t": 0, "value": true}, {"t": 0.5, "value": false}]}]})");
        // With Left holding x at 0 and Right at 10, the blended x divided by 10 is Right's share
        // of the weight.
        Clip("Left", R"({"length": 1, "wrapMode": "loop", "channels": [
            {"path": "Gun", "property": "localPosition", "keys": [{"t": 0, "value": [0, 0, 0]}]}]})");
        Clip("Right", R"({"length": 1, "wrapMode": "loop", "channels": [
            {"path": "Gun", "property": "localPosition", "keys": [{"t": 0, "value": [10, 0, 0]}]},
            {"path": "Gun", "property": "localEulerAngles", "keys": [{"t": 0, "value": [0, 0, 0]}, {"t": 1, "value": [0, 90, 0]}]}]})");
    }

    // A rig "Rifle" with children Gun and Gun/Muzzle; its Animation is set up before it joins.
    Animation* Rifle(std::vector<std::string> clips, std::string defaultClip = "", bool autoPlay = true) {
        // The entity stays detached until its fields are set, because attaching starts the default
        // clip. Gun and Muzzle are created after that, so such a clip starts before the entities
        // its channels name exist and must still find them.
        auto e = world->NewDetachedEntity("Rifle");
        auto* a = e->AddComponent<Animation>();
        a->clips = std::move(clips);
        a->clip = std::move(defaultClip);
        a->playAutomatically = autoPlay;
        Entity* rifle = world->Attach(std::move(e));
        gun = world->CreateEntity("Gun", rifle);
        muzzle = world->CreateEntity("Muzzle", gun);
        return a;
    }
    float GunX() const { return gun->transform().localPosition().x; }

    Entity* gun = nullptr;
    Entity* muzzle = nullptr;
};

TEST_F(ClipAnimationTest, KeysInterpolateLinearlyFromTheClipsStart) {
    Animation* a = Rifle({"Recoil"});
    ASSERT_TRUE(a->Play("Recoil"));
    Frames(1);  // the first step shows the first key
    EXPECT_NEAR(gun->transform().localPosition().z, 0, 1e-6);
    // Fifteen more frames are 0.25 s: z is a quarter of the way to -1, and the root's scale
    // halfway from 1 to its peak of 2 at 0.5 s.
    Frames(15);
    EXPECT_NEAR(gun->transform().localPosition().z, -0.25f, 1e-4);
    EXPECT_NEAR(a->entity()->transform().localScale().x, 1.5f, 1e-4);
    Frames(15);
    EXPECT_NEAR(a->entity()->transform().localScale().x, 2.0f, 1e-4);
    EXPECT_NEAR(a->Time("Recoil"), 0.5f, 1e-4);
}

TEST_F(ClipAnimationTest, WrapModesDecideWhatHappensAtTheEnd) {
    struct Case {
        const char* clip;
        int frames;  // after the first
        float x;
        bool playing;
    };
    // At 75 frames, 1.25 s, the loop has wrapped to 0.25 s and x is 1, while pingPong is on its
    // way back at 0.75 s and x is 3. Past the end, once and clampForever both hold x at 4, but
    // once no longer counts as playing.
    for (const Case& c : {Case{"Slide_once", 30, 2, true}, Case{"Slide_once", 60, 4, false},
                          Case{"Slide_once", 90, 4, false}, Case{"Slide_loop", 75, 1, true},
                          Case{"Slide_pingPong", 75, 3, true}, Case{"Slide_pingPong", 120, 0, true},
                          Case{"Slide_clampForever", 90, 4, true}}) {
        world->ClearScene();
        Animation* a = Rifle({c.clip});
        a->Play(c.clip);
        Frames(1 + c.frames);
        EXPECT_NEAR(GunX(), c.x, 1e-3) << c.clip << " after " << c.frames;
        EXPECT_EQ(a->IsPlaying(c.clip), c.playing) << c.clip << " after " << c.frames;
    }
}

TEST_F(ClipAnimationTest, TheActiveChannelSteps) {
    Animation* a = Rifle({"Flash"});
    muzzle->SetActive(false);
    a->Play("Flash");
    Frames(1);
    EXPECT_TRUE(muzzle->IsActiveSelf());
    // Thirty frames in all show 29/60 s, just short of the key at 0.5; the next frame reaches it,
    // and the value switches there.
    Frames(29);
    EXPECT_TRUE(muzzle->IsActiveSelf());
    Frames(1);
    EXPECT_FALSE(muzzle->IsActiveSelf());
}

TEST_F(ClipAnimationTest, PlayStopsTheOthersAndGoesOnWithAClipAlreadyPlaying) {
    Animation* a = Rifle({"Slide_loop", "Recoil"});
    EXPECT_TRUE(a->HasClip("Recoil"));
    EXPECT_FALSE(a->HasClip("Reload"));
    a->Play("Slide_loop");
    Frames(31);
    a->Play("Slide_loop");  // no rewind
    Frames(1);
    EXPECT_NEAR(a->Time("Slide_loop"), 31 / 60.0f, 1e-4);
    a->Play("Recoil");
    EXPECT_FALSE(a->IsPlaying("Slide_loop"));
    EXPECT_TRUE(a->IsPlaying("Recoil"));
    a->Stop();
    EXPECT_FALSE(a->isPlaying());
    EXPECT_FLOAT_EQ(a->Time("Recoil"), 0);
    EXPECT_FALSE(a->Play("Reload"));
    EXPECT_FALSE(a->Play("Reload"));
    EXPECT_EQ(Log::Count("has no clip 'Reload'"), 1u);
}

TEST_F(ClipAnimationTest, CrossFadeBlendsByWeight) {
    Animation* a = Rifle({"Left", "Right"});
    a->Play("Left");
    Frames(5);
    a->CrossFade("Right", 0.5f);
    Frames(1);
    EXPECT_NEAR(GunX(), 10 / 30.0f, 1e-4);  // weights move from the fade's first step: 1/30 each frame
    Frames(14);
    EXPECT_NEAR(GunX(), 5, 1e-3);  // a quarter second in: half and half
    Frames(15);
    EXPECT_NEAR(GunX(), 10, 1e-3);
    EXPECT_FALSE(a->IsPlaying("Left"));
    EXPECT_TRUE(a->IsPlaying("Right"));
    // Without stopping the others both stay at full weight and share the pose.
    a->Play("Left");
    // The fade takes 15 of the 60 frames; then both weigh 1 and the sum is divided by the total
    // weight: (0 * 1 + 10 * 1) / 2 = 5.
    a->CrossFade("Right", 0.25f, false);
    Frames(60);
    EXPECT_TRUE(a->IsPlaying("Left"));
    EXPECT_NEAR(GunX(), 5, 1e-3);
    // A channel only one clip drives takes that clip's value.
    EXPECT_NEAR(gun->transform().localEulerAngles().y, 90.0f * a->Time("Right"), 0.05f);
}

TEST_F(ClipAnimationTest, TheDefaultClipPlaysWheneverTheEntityBecomesActive) {
    // The default clip needs no entry in the clips list, and it plays from the attach on, before
    // any frame has run.
    Animation* a = Rifle({}, "Slide_loop");
    EXPECT_TRUE(a->IsPlaying("Slide_loop"));
    Frames(31);
    EXPECT_NEAR(GunX(), 2, 1e-3);
    a->entity()->SetActive(false);
    EXPECT_FALSE(a->isPlaying());
    a->entity()->SetActive(true);
    EXPECT_TRUE(a->IsPlaying("Slide_loop"));
    EXPECT_FLOAT_EQ(a->Time("Slide_loop"), 0);

    Animation* quiet = Rifle({"Recoil"}, "Recoil", false);
    EXPECT_FALSE(quiet->isPlaying());
    // Making another clip the default keeps what plays.
    quiet->Play("Recoil");
    quiet->clip = "Slide_loop";
    EXPECT_TRUE(quiet->IsPlaying("Recoil"));
    EXPECT_TRUE(quiet->HasClip("Slide_loop"));
    EXPECT_TRUE(quiet->Play());
    EXPECT_TRUE(quiet->IsPlaying("Slide_loop"));
}

TEST_F(ClipAnimationTest, MissingTargetsAndClipsAreReportedOnce) {
    Clip("Stray", R"({"length": 1, "channels": [
        {"path": "Nowhere", "property": "localPosition", "keys": [{"t": 0, "value": [1, 1, 1]}]},
        {"path": "Gun", "property": "localPosition", "keys": [{"t": 0, "value": [3, 0, 0]}]}]})");
    Animation* a = Rifle({"Stray", "NoFile"});
    EXPECT_FALSE(a->HasClip("NoFile"));
    EXPECT_TRUE(Log::Contains("clip 'NoFile'", LogLevel::Error));
    // The channel without a target is logged once over the three frames, and Gun's channel goes on
    // working beside it.
    a->Play("Stray");
    Frames(3);
    EXPECT_NEAR(GunX(), 3, 1e-4);
    EXPECT_EQ(Log::Count("no entity at 'Nowhere'"), 1u);
}

TEST_F(ClipAnimationTest, NothingMovesAtTimeScaleZeroOrWhenDisabled) {
    Animation* a = Rifle({"Slide_loop"}, "Slide_loop");
    Frames(16);
    world->time().timeScale = 0;
    Frames(30);
    EXPECT_NEAR(GunX(), 1, 1e-3);
    // Time runs again before the component is disabled, so the second half tests the flag alone.
    world->time().timeScale = 1;
    a->enabled = false;
    Frames(30);
    EXPECT_NEAR(GunX(), 1, 1e-3);
}

TEST_F(ClipAnimationTest, AClipThatHidesItsOwnEntityIsSafe) {
    Clip("Vanish", R"({"length": 1, "channels": [
        {"path": "", "property": "active", "keys": [{"t": 0, "value": true}, {"t": 0.1, "value": false}]}]})");
    Animation* a = Rifle({"Vanish"}, "Vanish");
    // The key at 0.1 s falls within these ten frames, which reach 9/60 s. The clip then
    // deactivates the entity that carries its own Animation, which also stops playback.
    Frames(10);
    EXPECT_FALSE(a->entity()->IsActiveSelf());
    EXPECT_FALSE(a->isPlaying());
    Frames(10);
}

}  // namespace
}  // namespace vx::test
