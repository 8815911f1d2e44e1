#pragma once
// The audio model's output on the desktop: every voice the model starts plays through OpenAL.
#include <map>

#include "app/desktop/audio/AlAudio.h"
#include "engine/audio/AudioOutput.h"

namespace vx::desktop {

class AlOutput : public AudioOutput {
public:
    explicit AlOutput(AlAudio& audio) : audio_(audio) {}

    void Play(VoiceId voice, const VoiceStart& start) override;
    void Stop(VoiceId voice, VoiceEnd why) override;
    void SetVoice(VoiceId voice, float volume, float pitch, const Vec3& position) override;
    void SetListener(const Vec3& position, const Quat& rotation) override;
    void SetMaster(float volume, bool paused) override;

    size_t voiceCount() const { return voices_.size(); }
    // The model has placed the listener (its scene has an AudioListener).
    bool listenerFromModel() const { return listenerFromModel_; }

private:
    struct Voice {
        uint32_t id;
        VoiceSettings settings;
    };
    AlAudio& audio_;
    std::map<VoiceId, Voice> voices_;
    bool listenerFromModel_ = false;
};

}  // namespace vx::desktop
