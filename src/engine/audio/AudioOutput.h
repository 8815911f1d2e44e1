#pragma once
// Where the audio model's sounds go. The desktop front end supplies an OpenAL output; headless
// runs and tests use the recording output, which lists what played.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Value.h"

namespace vx {

using VoiceId = uint64_t;

struct VoiceStart {
    std::string clip;
    float volume = 1;  // the source's volume times the one-shot scale; 0 when muted
    float pitch = 1;
    bool loop = false;
    bool spatial = false;
    Vec3 position{0};
    bool oneShot = false;
    std::string source;  // entity path of the source
};

enum class VoiceEnd { Stopped, Finished };

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void Play(VoiceId voice, const VoiceStart& start) = 0;
    // Stopped by code (or its source went away), or the model says the clip has played out.
    virtual void Stop(VoiceId voice, VoiceEnd why) = 0;
    virtual void SetVoice(VoiceId voice, float volume, float pitch, const Vec3& position) = 0;
    virtual void SetListener(const Vec3& position, const Quat& rotation) = 0;
    virtual void SetMaster(float volume, bool paused) = 0;
};

class RecordingAudioOutput : public AudioOutput {
public:
    struct Event {
        enum class Kind { Play, Stop, Finish } kind = Kind::Play;
        double t = 0;  // game time
        long frame = 0;
        VoiceId voice = 0;
        VoiceStart start;  // for stops: the clip and source of the voice
    };
    struct Voice {
        VoiceStart start;
        float volume = 1;
        float pitch = 1;
        Vec3 position{0};
    };

    void Play(VoiceId voice, const VoiceStart& start) override;
    void Stop(VoiceId voice, VoiceEnd why) override;
    void SetVoice(VoiceId voice, float volume, float pitch, const Vec3& position) override;
    void SetListener(const Vec3& position, const Quat& rotation) override;
    void SetMaster(float volume, bool paused) override;

    const std::vector<Event>& events() const { return events_; }
    // Play events only, in order.
    std::vector<Event> plays() const;
    // Voices playing now, with their latest settings.
    const std::map<VoiceId, Voice>& voices() const { return voices_; }
    const Vec3& listenerPosition() const { return listenerPosition_; }
    float masterVolume() const { return masterVolume_; }
    bool paused() const { return paused_; }
    // Every event: {"t", "event" ("play", "stop", "finish"), "clip", "volume", "pitch", "loop",
    // "oneShot", "source"}.
    Json ToJson() const;
    void Clear() { events_.clear(); }

private:
    std::vector<Event> events_;
    std::map<VoiceId, Voice> voices_;
    Vec3 listenerPosition_{0};
    float masterVolume_ = 1;
    bool paused_ = false;
};

}  // namespace vx
