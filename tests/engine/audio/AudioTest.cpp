/*
 * Drives the audio system in a test world whose output records events instead of being listened
 * to. Tests set up sources, step frames and read back play, stop and finish events or the state of
 * a voice. Time is counted in frames at 60 a second, so sound lengths turn into exact frame
 * counts. Play and Stop show up in the record at once, while edits to a source's fields or
 * transform are checked after a further frame. The clip table is static state shared by all tests,
 * so the fixture empties and refills it for each one.
 */
#include "engine/audio/Audio.h"

#include "support/ScratchFolder.h"
#include "support/TestWorld.h"

namespace vx::test {
namespace {

using Kind = RecordingAudioOutput::Event::Kind;

class AudioTest : public WorldTest {
protected:
    // Clearing first drops entries that earlier code in the process may have left. At pitch 1 and
    // 60 fps, "shot" lasts 60 frames, "music" 600 and "click" 15.
    AudioTest() {
        AudioClips::Clear();
        AudioClips::Register("shot", 1.0f);
        AudioClips::Register("music", 10.0f);
        AudioClips::Register("click", 0.25f);
    }
    ~AudioTest() override { AudioClips::Clear(); }

    Audio& audio() { return world->GetSystem<Audio>(); }
    // Dereferences without a check, so the world's audio system must have a recording output.
    RecordingAudioOutput& out() { return *audio().recording(); }
    // Returns copies in recorded order. A result does not grow with later events, so tests call
    // this again after each step.
    std::vector<RecordingAudioOutput::Event> Events(Kind kind) {
        std::vector<RecordingAudioOutput::Event> found;
        for (const auto& e : out().events())
            if (e.kind == kind) found.push_back(e);
        return found;
    }
    // A source on a new entity, set up before it joins the scene (as a scene file does).
    AudioSource* Source(const std::string& name, const std::string& clip, bool playOnAwake = false, Entity* parent = nullptr) {
        auto e = world->NewDetachedEntity(name);
        auto* s = e->AddComponent<AudioSource>();
        s->clip.name = clip;
        s->playOnAwake = playOnAwake;
        // Clip and playOnAwake must be set by now, because attaching can start the sound.
        // Ownership of the entity moves to the world; the raw component pointer stays usable until
        // the entity is destroyed.
        world->Attach(std::move(e), parent);
        return s;
    }
};

TEST_F(AudioTest, ASoundPlaysForItsLengthOverItsPitch) {
    // Moves the clock off zero, so the play event has to carry 3/60 = 0.05 s and not just a
    // default time.
    Frames(3);
    Entity* gun = world->CreateEntity("gun");
    AudioSource* s = Source("muzzle", "shot", false, gun);
    s->pitch = 2;
    s->volume = 0.5f;
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    ASSERT_EQ(Events(Kind::Play).size(), 1u);
    const auto play = Events(Kind::Play)[0];
    EXPECT_EQ(play.start.clip, "shot");
    // A source is named by its entity path, parent first.
    EXPECT_EQ(play.start.source, "gun/muzzle");
    EXPECT_FLOAT_EQ(play.start.volume, 0.5f);
    EXPECT_FLOAT_EQ(play.start.pitch, 2);
    EXPECT_FALSE(play.start.loop);
    EXPECT_NEAR(play.t, 3 / 60.0, 1e-6);
    // 1 s at pitch 2 is 0.5 s: 30 frames at 60 fps.
    Frames(29);
    EXPECT_TRUE(s->isPlaying());
    Frames(1);
    EXPECT_FALSE(s->isPlaying());
    // A sound that runs out is recorded as Finish, one that is cut short as Stop.
    EXPECT_EQ(Events(Kind::Finish).size(), 1u);
    EXPECT_TRUE(Events(Kind::Stop).empty());
}

TEST_F(AudioTest, LoopingSoundsPlayUntilStopped) {
    AudioSource* s = Source("music", "music");
    s->loop = true;
    s->Play();
    // 25 s is two and a half times the 10 s clip, so a loop that ended after one or two passes
    // would be noticed.
    Frames(60 * 25);
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    ASSERT_EQ(Events(Kind::Stop).size(), 1u);
    EXPECT_EQ(Events(Kind::Stop)[0].start.clip, "music");
    EXPECT_TRUE(Events(Kind::Finish).empty());
}

TEST_F(AudioTest, OneShotsPlayBesideTheClipAndStopWithTheSource) {
    AudioSource* s = Source("gun", "music");
    s->volume = 0.8f;
    s->loop = true;
    s->Play();
    // The scale multiplies the source's volume: 0.8 * 0.5 = 0.4, and 0.8 when left out. The
    // source's loop flag does not carry over to one-shots.
    s->PlayOneShot(AudioClip{"click"}, 0.5f);
    s->PlayOneShot(AudioClip{"click"});
    const auto plays = Events(Kind::Play);
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_TRUE(plays[1].start.oneShot);
    EXPECT_FALSE(plays[1].start.loop);
    EXPECT_FLOAT_EQ(plays[1].start.volume, 0.4f);
    EXPECT_FLOAT_EQ(plays[2].start.volume, 0.8f);
    EXPECT_EQ(audio().VoiceCount(), 3u);
    Frames(15);  // the clicks have played out
    EXPECT_EQ(audio().VoiceCount(), 1u);
    // Playing again replaces the clip sound only; stopping ends everything.
    s->PlayOneShot(AudioClip{"click"});
    s->Play();
    // The single Stop is the replaced music. Music and click made two voices before, and the new
    // music and the same click make two after.
    EXPECT_EQ(Events(Kind::Stop).size(), 1u);
    EXPECT_EQ(audio().VoiceCount(), 2u);
    s->Stop();
    EXPECT_EQ(audio().VoiceCount(), 0u);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, PlayOnAwakePlaysWheneverTheSourceBecomesActive) {
    AudioSource* s = Source("ambience", "music", true);
    // Attaching alone started the sound; no frame has run yet.
    EXPECT_EQ(Events(Kind::Play).size(), 1u);
    Source("silent", "music", false);
    EXPECT_EQ(Events(Kind::Play).size(), 1u);
    s->entity()->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Events(Kind::Stop).size(), 1u);
    s->entity()->SetActive(true);
    // Reactivation starts a new sound, seen as a second Play event, and does not resume the
    // stopped one.
    EXPECT_EQ(Events(Kind::Play).size(), 2u);
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    s->Play();  // a disabled source stays silent
    EXPECT_EQ(Events(Kind::Play).size(), 2u);
    EXPECT_TRUE(Log::Contains("cannot play", LogLevel::Warning));
    // Removal stops it too.
    s->SetEnabled(true);
    EXPECT_TRUE(s->isPlaying());
    world->Destroy(s->entity());
    Frames(1);
    EXPECT_EQ(audio().VoiceCount(), 0u);
}

TEST_F(AudioTest, AnUnknownClipPlaysWithAWarningOnce) {
    AudioSource* s = Source("s", "nosuchclip");
    s->Play();
    s->Play();
    EXPECT_EQ(Events(Kind::Play).size(), 2u);
    // Both calls are recorded as plays, but the warning for the same name is logged once.
    EXPECT_EQ(Log::Count("sound clip 'nosuchclip' is unknown"), 1u);
    EXPECT_TRUE(s->isPlaying());
    // A clip without a registered length is over after a single frame.
    Frames(1);
    EXPECT_FALSE(s->isPlaying());
    // No clip at all plays nothing.
    AudioSource* none = Source("none", "");
    none->Play();
    EXPECT_EQ(Events(Kind::Play).size(), 2u);
}

TEST_F(AudioTest, PausedAudioStandsStillAndGameTimeScaleDoesNotSlowIt) {
    AudioSource* s = Source("s", "shot");
    s->Play();
    audio().SetPaused(true);
    EXPECT_TRUE(out().paused());
    // 120 frames are 2 s, twice the length of "shot", so the sound would have ended if its time
    // still ran.
    Frames(120);
    EXPECT_TRUE(s->isPlaying());
    audio().SetPaused(false);
    world->SetBackground(true);
    EXPECT_TRUE(out().paused());
    Frames(120);
    EXPECT_TRUE(s->isPlaying());
    world->SetBackground(false);
    EXPECT_FALSE(out().paused());
    // Sounds run on unscaled time: a stopped game clock does not hold them.
    world->time().timeScale = 0;
    // None of the 240 paused frames counted, so all 60 frames of the clip remain: still playing
    // after 59, finished after one more.
    Frames(59);
    EXPECT_TRUE(s->isPlaying());
    Frames(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, ChangesReachTheOutputAtTheEndOfTheFrame) {
    AudioSource* s = Source("s", "music");
    s->spatial = true;
    s->Play();
    // Play has just recorded its event, so the last one holds this source's voice id.
    const VoiceId voice = out().events().back().voice;
    s->volume = 0.3f;
    s->pitch = 0.5f;
    s->transform().SetPosition(Vec3(1, 2, 3));
    Frames(1);
    const auto& v = out().voices().at(voice);
    EXPECT_FLOAT_EQ(v.volume, 0.3f);
    EXPECT_FLOAT_EQ(v.pitch, 0.5f);
    EXPECT_EQ(v.position, Vec3(1, 2, 3));
    s->mute = true;
    Frames(1);
    // Mute reaches the output as volume 0 and does not end the voice, which can still be looked up
    // by its id.
    EXPECT_FLOAT_EQ(out().voices().at(voice).volume, 0.0f);
    audio().SetVolume(0.25f);
    EXPECT_FLOAT_EQ(out().masterVolume(), 0.25f);
    // The master volume is clamped, so 7 becomes 1. Unlike a source's fields, it reaches the
    // output without a frame.
    audio().SetVolume(7);
    EXPECT_FLOAT_EQ(out().masterVolume(), 1.0f);
}

TEST_F(AudioTest, TheListenerFollowsItsEntity) {
    Entity* camera = world->CreateEntity("Main Camera");
    camera->AddComponent<AudioListener>();
    camera->transform().SetPosition(Vec3(0, 5, -10));
    Frames(1);
    EXPECT_EQ(out().listenerPosition(), Vec3(0, 5, -10));
    camera->transform().SetPosition(Vec3(4, 5, -10));
    // The second move shows that the position is followed from frame to frame and not read just
    // once.
    Frames(1);
    EXPECT_EQ(out().listenerPosition(), Vec3(4, 5, -10));
}

TEST_F(AudioTest, AClipAtAPointPlaysFromATemporaryEntity) {
    AudioSource::PlayClipAtPoint(AudioClip{"click"}, Vec3(7, 0, 1), 0.6f);
    Entity* temp = world->Find("One shot audio");
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->transform().position(), Vec3(7, 0, 1));
    ASSERT_EQ(Events(Kind::Play).size(), 1u);
    EXPECT_TRUE(Events(Kind::Play)[0].start.spatial);
    EXPECT_FLOAT_EQ(Events(Kind::Play)[0].start.volume, 0.6f);
    // The click runs out with frame 15; the extra frame leaves time for the entity to be removed.
    Frames(16);  // 0.25 s
    EXPECT_EQ(world->Find("One shot audio"), nullptr);
}

TEST_F(AudioTest, TheClipIndexRegistersGoodEntriesAndNamesBadOnes) {
    ScratchFolder folder;
    const std::string path = folder.Write("clips.json", R"({"clips": {"boom": 2.5, "bad": "long", "neg": -1}})");
    const auto errors = AudioClips::LoadIndex(path);
    // One error each for the text value and the negative length. They do not keep "boom" from
    // being registered.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("clip 'bad'"), std::string::npos);
    EXPECT_NE(errors[0].find(path), std::string::npos);
    EXPECT_EQ(AudioClips::Length("boom"), 2.5f);
    EXPECT_FALSE(AudioClips::Length("bad"));
    // JSON that is not an object and a file that does not exist each come back as one error.
    EXPECT_EQ(AudioClips::LoadIndex(folder.Write("x.json", "[]")).size(), 1u);
    EXPECT_EQ(AudioClips::LoadIndex(folder / "missing.json").size(), 1u);
}

TEST_F(AudioTest, TheRecordListsEveryEventWithTimeAndClip) {
    AudioSource* s = Source("s", "click");
    Frames(6);
    s->Play();
    Frames(30);
    const Json j = out().ToJson();
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j[0]["event"], "play");
    EXPECT_EQ(j[0]["clip"], "click");
    // Six frames give 0.1 s, and the 0.25 s click then finishes at 0.35 s, well within the 30
    // frames run.
    EXPECT_NEAR(j[0]["t"].get<double>(), 0.1, 1e-6);
    EXPECT_EQ(j[1]["event"], "finish");
    EXPECT_NEAR(j[1]["t"].get<double>(), 0.35, 1e-6);
}

}  // namespace
}  // namespace vx::test
