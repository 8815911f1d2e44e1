#pragma once
// The audio model of the world: which sounds play, for how long, and what the output is told.
#include <memory>
#include <vector>

#include "engine/World.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"

namespace vx {

class Audio : public WorldSystem {
public:
    Audio();
    ~Audio() override;
    int Order() const override { return 900; }
    void BeginFrame(World& world) override;  // sounds advance by the unscaled frame time
    void EndFrame(World& world) override;    // changed volumes, pitches, positions, the listener
    void Background(World& world, bool paused) override;

    // The output; a recording output until the front end sets another.
    void SetOutput(std::unique_ptr<AudioOutput> output);
    AudioOutput& output() { return *output_; }
    // The recording output when that is the one in use, else nullptr.
    RecordingAudioOutput* recording() { return dynamic_cast<RecordingAudioOutput*>(output_.get()); }

    float volume() const { return volume_; }
    void SetVolume(float volume);
    bool paused() const { return paused_; }
    void SetPaused(bool paused);

    // --- used by sources and listeners ---
    void Start(AudioSource& source, const AudioClip& clip, float volumeScale, bool oneShot);
    void StopAll(const AudioSource& source);
    bool IsPlaying(const AudioSource& source) const;
    size_t VoiceCount() const { return voices_.size(); }
    void AddListener(AudioListener& listener);
    void RemoveListener(const AudioListener& listener);

private:
    struct Voice {
        VoiceId id = 0;
        Handle<AudioSource> source;
        const AudioSource* owner = nullptr;  // for matching after the source is gone
        float length = 0;
        double position = 0;
        bool loop = false;
        bool oneShot = false;
        float volumeScale = 1;
        float sentVolume = 1;
        float sentPitch = 1;
        Vec3 sentPosition{0};
    };
    float VolumeOf(const AudioSource& s, float scale) const { return s.mute ? 0.0f : s.volume * scale; }
    void SendMaster();

    std::unique_ptr<AudioOutput> output_;
    std::vector<Voice> voices_;
    std::vector<Handle<AudioListener>> listeners_;
    VoiceId nextVoice_ = 1;
    float volume_ = 1;
    bool paused_ = false;
    bool background_ = false;
    Vec3 sentListenerPosition_{0};
    Quat sentListenerRotation_{1, 0, 0, 0};
    bool listenerSent_ = false;
};

}  // namespace vx
