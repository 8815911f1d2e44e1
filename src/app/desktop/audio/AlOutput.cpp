#include "app/desktop/audio/AlOutput.h"

namespace vx::desktop {

void AlOutput::Play(VoiceId voice, const VoiceStart& start) {
    VoiceSettings s;
    s.volume = start.volume;
    s.pitch = start.pitch;
    s.loop = start.loop;
    s.positional = start.spatial;
    s.position = start.position;
    const uint32_t id = audio_.Play(start.clip, s);
    // Kept even when nothing plays (no device, unknown clip) so later calls stay quiet.
    voices_[voice] = {id, s};
}

void AlOutput::Stop(VoiceId voice, VoiceEnd why) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    // A clip the model counts as played out is left to finish its last samples.
    if (why == VoiceEnd::Stopped) audio_.Stop(it->second.id);
    voices_.erase(it);
}

void AlOutput::SetVoice(VoiceId voice, float volume, float pitch, const Vec3& position) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    VoiceSettings& s = it->second.settings;
    s.volume = volume;
    s.pitch = pitch;
    s.position = position;
    audio_.Update(it->second.id, s);
}

void AlOutput::SetListener(const Vec3& position, const Quat& rotation) {
    listenerFromModel_ = true;
    audio_.SetListener(position, rotation);
}

void AlOutput::SetMaster(float volume, bool paused) {
    audio_.SetMasterVolume(volume);
    audio_.Pause(paused);
}

}  // namespace vx::desktop
