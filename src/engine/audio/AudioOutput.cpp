/*
 * Stands in for a sound device by writing down what it is told. Play and Stop add events to a log
 * and keep a map of the voices now playing, while SetVoice updates only the map. The log therefore
 * shows each voice as it started, and the map shows its latest settings.
 */
#include "engine/audio/AudioOutput.h"

#include "engine/World.h"

namespace vx {
namespace {
void Stamp(RecordingAudioOutput::Event& e) {
    // With no current world the event keeps time 0 and frame 0.
    if (World* w = World::Current()) {
        e.t = w->time().time;
        e.frame = w->time().frameCount;
    }
}
}  // namespace

void RecordingAudioOutput::Play(VoiceId voice, const VoiceStart& start) {
    Event e;
    e.kind = Event::Kind::Play;
    e.voice = voice;
    e.start = start;
    Stamp(e);
    events_.push_back(std::move(e));
    voices_[voice] = Voice{start, start.volume, start.pitch, start.position};
}

void RecordingAudioOutput::Stop(VoiceId voice, VoiceEnd why) {
    auto it = voices_.find(voice);
    // A voice that is unknown or already ended leaves no event, so one Play gets at most one end.
    if (it == voices_.end()) return;
    Event e;
    e.kind = why == VoiceEnd::Finished ? Event::Kind::Finish : Event::Kind::Stop;
    e.voice = voice;
    // Copied before the erase below, which destroys the voice. The volume and pitch are those of
    // the start, not later changes.
    e.start = it->second.start;
    Stamp(e);
    events_.push_back(std::move(e));
    voices_.erase(it);
}

void RecordingAudioOutput::SetVoice(VoiceId voice, float volume, float pitch, const Vec3& position) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.volume = volume;
    it->second.pitch = pitch;
    it->second.position = position;
}

// The rotation is not recorded.
void RecordingAudioOutput::SetListener(const Vec3& position, const Quat&) { listenerPosition_ = position; }

void RecordingAudioOutput::SetMaster(float volume, bool paused) {
    masterVolume_ = volume;
    paused_ = paused;
}

std::vector<RecordingAudioOutput::Event> RecordingAudioOutput::plays() const {
    std::vector<Event> out;
    for (const Event& e : events_)
        if (e.kind == Event::Kind::Play) out.push_back(e);
    return out;
}

// Events come out in the order they happened; frame, voice id and position are left out.
Json RecordingAudioOutput::ToJson() const {
    Json out = Json::array();
    for (const Event& e : events_) {
        const char* kind = e.kind == Event::Kind::Play ? "play" : e.kind == Event::Kind::Stop ? "stop" : "finish";
        out.push_back({{"t", e.t},
                       {"event", kind},
                       {"clip", e.start.clip},
                       {"volume", e.start.volume},
                       {"pitch", e.start.pitch},
                       {"loop", e.start.loop},
                       {"oneShot", e.start.oneShot},
                       {"source", e.start.source}});
    }
    return out;
}

}  // namespace vx
