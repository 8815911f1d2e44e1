/*
 * Models the world's sounds as a list of voices and tells the output only what it needs to hear.
 * Start adds a voice and sends it; BeginFrame moves each voice along its clip and drops those that
 * have run out or lost their source. EndFrame then compares sources and the listener with the
 * values last sent and forwards the differences. The sent values therefore have to match what the
 * output was really told, and the output pointer must not be null, because it is used without a
 * check.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/Entity.h"
#include "engine/Log.h"

namespace vx {
namespace {
// Float steps of 1/60 s add up to a hair below the clip's length; this much counts as played.
constexpr double kEndEpsilon = 1e-6;
}  // namespace

Audio::Audio() : output_(std::make_unique<RecordingAudioOutput>()) {}
Audio::~Audio() = default;

void Audio::SetOutput(std::unique_ptr<AudioOutput> output) {
    // Null falls back to a recording output, which keeps output_ usable by every other method.
    if (!output) output = std::make_unique<RecordingAudioOutput>();
    output_ = std::move(output);
    // Sounds already playing are not moved to the new output; they end in the model only.
    listenerSent_ = false;
    SendMaster();
}

void Audio::SetVolume(float volume) {
    // The finite test comes first because clamp would hand NaN straight through. NaN and infinity
    // both give full volume.
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    SendMaster();
}

void Audio::SetPaused(bool paused) {
    paused_ = paused;
    SendMaster();
}

void Audio::Background(World&, bool paused) {
    // Kept apart from paused_, so coming back to the foreground does not undo a pause set through
    // SetPaused.
    background_ = paused;
    SendMaster();
}

void Audio::SendMaster() { output_->SetMaster(volume_, paused_ || background_); }

void Audio::Start(AudioSource& source, const AudioClip& clip, float volumeScale, bool oneShot) {
    // A normal start replaces this source's earlier normal voice, while its one-shots play on. A
    // one-shot replaces nothing.
    if (!oneShot) {
        for (auto it = voices_.begin(); it != voices_.end();) {
            if (it->owner == &source && !it->oneShot) {
                output_->Stop(it->id, VoiceEnd::Stopped);
                it = voices_.erase(it);
            } else {
                ++it;
            }
        }
    }
    Voice v;
    v.id = nextVoice_++;
    v.source = Handle<AudioSource>(&source);
    v.owner = &source;
    // An unknown clip has length 0, so its voice ends at the next advancing BeginFrame unless it
    // loops.
    v.length = AudioClips::LengthOrWarn(clip.name);
    v.loop = !oneShot && source.loop;
    v.oneShot = oneShot;
    v.volumeScale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 1.0f;
    // Recording what the output is about to get lets EndFrame stay silent until one of these
    // values differs.
    v.sentVolume = VolumeOf(source, v.volumeScale);
    v.sentPitch = source.pitch;
    v.sentPosition = source.transform().position();

    VoiceStart start;
    start.clip = clip.name;
    start.volume = v.sentVolume;
    start.pitch = v.sentPitch;
    start.loop = v.loop;
    start.spatial = source.spatial;
    start.position = v.sentPosition;
    start.oneShot = oneShot;
    start.source = source.entity()->Path();
    output_->Play(v.id, start);
    voices_.push_back(v);
}

void Audio::StopAll(const AudioSource& source) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (it->owner == &source) {
            output_->Stop(it->id, VoiceEnd::Stopped);
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
}

bool Audio::IsPlaying(const AudioSource& source) const {
    return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.owner == &source; });
}

void Audio::BeginFrame(World& world) {
    if (voices_.empty()) return;
    const bool advancing = !paused_ && !background_;
    const double dt = world.time().unscaledDeltaTime;
    for (auto it = voices_.begin(); it != voices_.end();) {
        AudioSource* s = it->source.get();
        // The source went away without stopping its sounds, so the voice is ended here.
        if (!s) {
            output_->Stop(it->id, VoiceEnd::Stopped);
            it = voices_.erase(it);
            continue;
        }
        if (advancing) {
            // Only the size of the pitch counts: a 3 s clip at pitch 2 or -2 ends after 1.5 s. At
            // pitch 0 the position stands still.
            const float pitch = std::isfinite(s->pitch) ? std::fabs(s->pitch) : 1.0f;
            it->position += dt * pitch;
            it->loop = !it->oneShot && s->loop;
            if (!it->loop && it->position + kEndEpsilon >= it->length) {
                output_->Stop(it->id, VoiceEnd::Finished);
                it = voices_.erase(it);
                continue;
            }
        }
        ++it;
    }
}

void Audio::EndFrame(World&) {
    for (Voice& v : voices_) {
        AudioSource* s = v.source.get();
        if (!s) continue;
        const float volume = VolumeOf(*s, v.volumeScale);
        // A flat source keeps its old position here, so moving its entity causes no update.
        const Vec3 position = s->spatial ? s->transform().position() : v.sentPosition;
        if (volume != v.sentVolume || s->pitch != v.sentPitch || position != v.sentPosition) {
            v.sentVolume = volume;
            v.sentPitch = s->pitch;
            v.sentPosition = position;
            output_->SetVoice(v.id, volume, s->pitch, position);
        }
    }
    // Handles of vanished listeners go first, because front() is dereferenced below.
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [](const auto& h) { return !h; }),
                     listeners_.end());
    if (listeners_.empty()) return;
    const Transform& t = listeners_.front()->transform();
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    // A cleared listenerSent_ forces a send even when the pose is unchanged, as a new output or
    // another listener needs it.
    if (!listenerSent_ || p != sentListenerPosition_ || q != sentListenerRotation_) {
        listenerSent_ = true;
        sentListenerPosition_ = p;
        sentListenerRotation_ = q;
        output_->SetListener(p, q);
    }
}

void Audio::AddListener(AudioListener& listener) {
    // A listener already in the list keeps its place, which matters because the front one is used.
    for (const auto& h : listeners_)
        if (h == &listener) return;
    listeners_.emplace_back(&listener);
    if (listeners_.size() > 1)
        Log::Warning("more than one audio listener is active; '{}' is used", listeners_.front()->entity()->Path());
    listenerSent_ = false;
}

void Audio::RemoveListener(const AudioListener& listener) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [&](const auto& h) { return !h || h.get() == &listener; }),
                     listeners_.end());
    listenerSent_ = false;
}

}  // namespace vx
