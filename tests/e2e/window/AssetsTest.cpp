// Fonts, sound clips and the sound device: what is missing is logged once and stands in quietly.
#include <SDL.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "WindowFixture.h"
#include "app/desktop/audio/AlAudio.h"
#include "engine/World.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"

namespace vx::desktop::test {
namespace {

// Exceptions are off in the parser, so a missing or malformed file gives a discarded value;
// contains() is false on that, and the caller's check fails instead of the test throwing.
nlohmann::json ReadJson(const std::string& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(Font, WithoutAFontTextsAreFaintBoxesAndOneError) {
    Log::SetConsole(false);
    Log::ClearLines();
    // Set before the app starts, so that the override is in place whenever the font is looked up.
    setenv("VEXHOLD_FONT", "/no/such/font.ttf", 1);
    {
        // The world is declared before the app attached to it, so it is destroyed after the app.
        World world;
        DesktopApp app;
        DesktopOptions options;
        options.window.width = 320;
        options.window.height = 200;
        options.sound = false;
        std::string error;
        ASSERT_TRUE(app.Start(options, error)) << error;
        app.Attach(world);
        app.SetFrameBuilder([](World&, Renderer&, int, int, Frame& f) {
            UiText t;
            t.text = "Level 7";
            t.rect = {20, 20, 280, 60};
            t.size = 32;
            f.ui.Add(t);
        });
        // Two frames draw the same text, so an error logged per frame would be counted twice
        // below.
        ASSERT_TRUE(app.RunFrame(1.0f / 60));
        ASSERT_TRUE(app.RunFrame(1.0f / 60));
        std::vector<uint8_t> px;
        int w, h;
        app.renderer().ReadPixels(px, w, h);
        // Four bytes a pixel: (x, y) starts at (y * w + x) * 4, so (40, 40) is at byte 51360 when
        // w is 320.
        const uint8_t* inside = &px[(size_t(40) * size_t(w) + 40) * 4];
        EXPECT_GT(inside[0], 60);   // a box about a third of the text colour
        EXPECT_LT(inside[0], 120);
        EXPECT_EQ(px[(size_t(150) * size_t(w) + 40) * 4], 0);  // nothing below the line
    }
    unsetenv("VEXHOLD_FONT");
    EXPECT_EQ(Log::Count("no DejaVu Sans font found"), 1u);
}

TEST(SoundClips, EverySynthesisedClipIsThereWithTheLengthTheIndexGives) {
    const nlohmann::json index = ReadJson(std::string(VEXHOLD_TEST_DIR) + "/../data/audio/clips.json");
    const nlohmann::json synth = ReadJson(std::string(VEXHOLD_TEST_DIR) + "/../data/audio/synth.json");
    ASSERT_TRUE(index.contains("clips"));
    ASSERT_GE(index["clips"].size(), 10u);
    for (const auto& [name, length] : index["clips"].items()) {
        SDL_AudioSpec wav;
        Uint8* data = nullptr;
        Uint32 bytes = 0;
        const std::string file = std::string(VEXHOLD_GENERATED_DIR) + "/audio/" + name + ".wav";
        ASSERT_TRUE(SDL_LoadWAV(file.c_str(), &wav, &data, &bytes)) << file;
        EXPECT_EQ(wav.format, AUDIO_S16LSB);
        EXPECT_EQ(wav.channels, 1);  // mono, so that positional sources are placed
        const auto* samples = reinterpret_cast<const int16_t*>(data);
        // Two bytes a sample and one channel, so this is also the number of sample frames: 22050
        // of them at 44100 Hz last 0.5 s.
        const size_t n = bytes / 2;
        EXPECT_NEAR(double(n) / wav.freq, length.get<double>(), 1e-3) << name;
        int peak = 0;
        // Widened to int before abs, because 32768 does not fit in 16 bits. The peak has to pass
        // 10922, a third of full scale.
        for (size_t i = 0; i < n; ++i) peak = std::max(peak, std::abs(int(samples[i])));
        EXPECT_GT(peak, 32767 / 3) << name;
        // A clip without a "loop" entry counts as played once, and its ends may differ freely.
        if (synth["clips"][name].value("loop", false)) {
            // A loop's seam: the last sample leads smoothly into the first.
            EXPECT_LT(std::abs(int(samples[n - 1]) - int(samples[0])), 32767 / 20) << name;
        }
        // SDL allocated the buffer and samples points into it, so it is freed after the last read.
        SDL_FreeWAV(data);
    }
}

TEST(Sound, ClipsPlayAndUnknownOnesAreSilentWithOneError) {
    Log::SetConsole(false);
    Log::ClearLines();
    AlAudio audio;
    ASSERT_TRUE(audio.Open());  // the test display script selects OpenAL's null device
    audio.SetClipFolders({VEXHOLD_GENERATED_DIR});
    VoiceSettings loop;
    loop.loop = true;
    const uint32_t rotor = audio.Play("rotor_loop", loop);
    const uint32_t click = audio.Play("typing_click", {});
    EXPECT_NE(rotor, 0u);
    EXPECT_NE(click, 0u);
    // Zero is the handle for "nothing plays". The clip is asked for twice to show that the second
    // miss adds no log line.
    EXPECT_EQ(audio.Play("no_such_clip", {}), 0u);
    EXPECT_EQ(audio.Play("no_such_clip", {}), 0u);
    EXPECT_EQ(Log::Count("clip \"no_such_clip\" not found"), 1u);
    SDL_Delay(300);  // the click is 50 ms long
    // The wait outlasts the click but not the loop, so one voice is left after collecting.
    audio.Collect();
    EXPECT_TRUE(audio.IsPlaying(rotor));
    EXPECT_FALSE(audio.IsPlaying(click));
    EXPECT_EQ(audio.activeVoices(), 1);
    audio.Pause(true);
    EXPECT_TRUE(audio.IsPlaying(rotor));  // paused, not ended
    audio.Pause(false);
    audio.Stop(rotor);
    // Stopping takes the voice out of the count at once, with no Collect in between.
    EXPECT_EQ(audio.activeVoices(), 0);
}

TEST_F(WindowTest, AudioSourcesOfTheWorldPlayThroughOpenAl) {
    Entity* heli = world->CreateEntity("Heli");
    auto* source = heli->AddComponent<AudioSource>();
    source->clip.name = "rotor_loop";
    source->loop = true;
    source->spatial = true;
    app.audio().SetClipFolders({VEXHOLD_GENERATED_DIR});
    source->Play();
    // The component's Play and Stop are each followed by a frame before the voices are counted,
    // since the frame carries the source's state to the device.
    DrawFrame([](Frame&, int, int) {});
    ASSERT_TRUE(app.audio().available());
    EXPECT_EQ(app.audio().activeVoices(), 1);
    source->Stop();
    DrawFrame([](Frame&, int, int) {});
    EXPECT_EQ(app.audio().activeVoices(), 0);
}

}  // namespace
}  // namespace vx::desktop::test
