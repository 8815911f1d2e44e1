/*
 * Plays WAV clips through a fixed pool of OpenAL sources. Open creates the device, context and
 * pool; until it succeeds, Play returns 0 and the listener calls do nothing. Play fetches the
 * clip's buffer, takes a free source and returns an id, which Update, Stop and IsPlaying look up
 * again through Find. Stop and Collect give sources back by setting that id to 0, so a late call
 * with an old id has no effect.
 */
#include "app/desktop/audio/AlAudio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <SDL.h>

#include <algorithm>
#include <filesystem>

#include "engine/Log.h"

namespace vx::desktop {
namespace {

// Sources are created once in Open, so with 48 voices in use the next Play returns 0.
constexpr size_t kVoices = 48;

// OpenAL is right-handed; mirroring z keeps left and right where they belong.
void ToAl(const Vec3& v, float out[3]) {
    // For example (1, 2, 3) becomes (1, 2, -3); source positions and the listener must both pass
    // through here to stay in one space.
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

}  // namespace

AlAudio::~AlAudio() {
    // Open sets context_ only when it succeeds, so a null here means there is nothing to release.
    if (!context_) return;
    for (Voice& v : voices_) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
    }
    // Sources had to go first, because OpenAL refuses to delete a buffer still attached to one.
    for (auto& [name, buffer] : buffers_)
        if (buffer) alDeleteBuffers(1, &buffer);
    // The context is released before it is destroyed, and the device can close only once its
    // context is gone.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

bool AlAudio::Open() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        Log::Warning("audio: no sound device; the game runs silently");
        return false;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        Log::Warning("audio: the sound device does not start; the game runs silently");
        return false;
    }
    device_ = device;
    context_ = context;
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    voices_.resize(kVoices);
    for (Voice& v : voices_) alGenSources(1, &v.source);
    const char* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    Log::Info("audio: {}", name ? name : "default device");
    return true;
}

// Failures are stored as 0 too, so a missing or unreadable clip is searched for and logged once,
// not at each Play.
uint32_t AlAudio::Buffer(const std::string& clip) {
    if (auto it = buffers_.find(clip); it != buffers_.end()) return it->second;
    uint32_t buffer = 0;
    std::string path;
    std::error_code ec;
    // The first hit wins: for clip "hit" and folder "data", data/audio/hit.wav is tried before
    // data/hit.wav, then the next folder.
    for (const std::string& folder : folders_)
        for (const char* sub : {"/audio/", "/"})
            if (path.empty() && std::filesystem::is_regular_file(folder + sub + clip + ".wav", ec))
                path = folder + sub + clip + ".wav";
    if (path.empty()) {
        Log::Error("audio: clip \"{}\" not found; it stays silent", clip);
    } else {
        SDL_AudioSpec wav;
        Uint8* data = nullptr;
        Uint32 length = 0;
        if (!SDL_LoadWAV(path.c_str(), &wav, &data, &length)) {
            Log::Error("audio: cannot read {}: {}", path, SDL_GetError());
        } else if ((wav.format != AUDIO_S16LSB && wav.format != AUDIO_U8) || wav.channels < 1 || wav.channels > 2) {
            Log::Error("audio: {} is not 8- or 16-bit mono or stereo PCM", path);
        } else {
            const bool wide = wav.format == AUDIO_S16LSB;
            const ALenum format = wav.channels == 1 ? (wide ? AL_FORMAT_MONO16 : AL_FORMAT_MONO8)
                                                     : (wide ? AL_FORMAT_STEREO16 : AL_FORMAT_STEREO8);
            alGenBuffers(1, &buffer);
            alBufferData(buffer, format, data, ALsizei(length), ALsizei(wav.freq));
        }
        // alBufferData has copied the samples, so SDL's memory can go; the null test covers a
        // failed load.
        if (data) SDL_FreeWAV(data);
    }
    buffers_[clip] = buffer;
    return buffer;
}

// Loads the clip if it was not asked for before, so a call may read the disk and log an error.
bool AlAudio::HasClip(const std::string& clip) { return available() && Buffer(clip) != 0; }

AlAudio::Voice* AlAudio::Find(uint32_t id) {
    // 0 marks free voices, so without this test a failed Play's id would match the first unused
    // source.
    if (!id) return nullptr;
    for (Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

const AlAudio::Voice* AlAudio::Find(uint32_t id) const { return const_cast<AlAudio*>(this)->Find(id); }

// Brings the settings into the ranges OpenAL accepts: a pitch of 0 becomes 0.01, and minDistance 5
// with maxDistance 2 gives a maximum of 5. A flat voice sits at the origin relative to the
// listener with no rolloff, so distance never changes its volume.
void AlAudio::Apply(uint32_t source, const VoiceSettings& s) {
    alSourcef(source, AL_GAIN, std::max(0.0f, s.volume));
    alSourcef(source, AL_PITCH, std::clamp(s.pitch, 0.01f, 4.0f));
    alSourcei(source, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
    float p[3] = {0, 0, 0};
    if (s.positional) ToAl(s.position, p);
    alSourcei(source, AL_SOURCE_RELATIVE, s.positional ? AL_FALSE : AL_TRUE);
    alSourcefv(source, AL_POSITION, p);
    alSourcef(source, AL_REFERENCE_DISTANCE, std::max(0.01f, s.minDistance));
    alSourcef(source, AL_MAX_DISTANCE, std::max(s.minDistance, s.maxDistance));
    alSourcef(source, AL_ROLLOFF_FACTOR, s.positional ? 1.0f : 0.0f);
}

uint32_t AlAudio::Play(const std::string& clip, const VoiceSettings& settings) {
    if (!available()) return 0;
    const uint32_t buffer = Buffer(clip);
    if (!buffer) return 0;
    // Frees voices that ended since the last sweep, so the search below can reuse them.
    Collect();
    Voice* free = nullptr;
    for (Voice& v : voices_)
        if (v.id == 0) {
            free = &v;
            break;
        }
    if (!free) return 0;  // too many at once: the newest one is dropped
    // OpenAL takes a new buffer only on a source that is neither playing nor paused.
    alSourceStop(free->source);
    alSourcei(free->source, AL_BUFFER, ALint(buffer));
    Apply(free->source, settings);
    alSourcePlay(free->source);
    // Started and then paused, so that Pause(false) finds it in AL_PAUSED and resumes it; a source
    // never started would be passed over there.
    if (paused_) alSourcePause(free->source);
    free->id = nextId_++;
    return free->id;
}

void AlAudio::Update(uint32_t id, const VoiceSettings& settings) {
    if (Voice* v = Find(id)) Apply(v->source, settings);
}

void AlAudio::Stop(uint32_t id) {
    if (Voice* v = Find(id)) {
        alSourceStop(v->source);
        // Detaches the buffer, and the id of 0 returns the source to the pool.
        alSourcei(v->source, AL_BUFFER, 0);
        v->id = 0;
    }
}

bool AlAudio::IsPlaying(uint32_t id) const {
    const Voice* v = Find(id);
    if (!v) return false;
    ALint state = 0;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    // A voice held by Pause still counts as playing, so going to the background does not make it
    // look finished.
    return state == AL_PLAYING || state == AL_PAUSED;
}

void AlAudio::SetListener(const Vec3& position, const Quat& rotation) {
    if (!available()) return;
    float p[3], orientation[6];
    ToAl(position, p);
    // AL_ORIENTATION takes six floats, the forward vector and then the up vector, mirrored like
    // the position.
    ToAl(rotation * Math::kForward, orientation);
    ToAl(rotation * Math::kUp, orientation + 3);
    alListenerfv(AL_POSITION, p);
    alListenerfv(AL_ORIENTATION, orientation);
}

void AlAudio::SetMasterVolume(float volume) {
    if (available()) alListenerf(AL_GAIN, std::max(0.0f, volume));
}

void AlAudio::Pause(bool paused) {
    // AlOutput::SetMaster passes the flag with every volume, so an unchanged value must cost
    // nothing.
    if (!available() || paused == paused_) return;
    paused_ = paused;
    for (Voice& v : voices_) {
        if (!v.id) continue;
        ALint state = 0;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        // Only what was running stops, and only what was stopped here starts again.
        if (paused && state == AL_PLAYING) alSourcePause(v.source);
        if (!paused && state == AL_PAUSED) alSourcePlay(v.source);
    }
}

void AlAudio::Collect() {
    // While paused nothing is freed; a voice that ended just before the pause keeps its source
    // until playback resumes.
    if (paused_) return;
    for (Voice& v : voices_) {
        if (!v.id) continue;
        ALint state = 0;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        // A looping source does not run out by itself, so it stays taken until Stop.
        if (state == AL_STOPPED || state == AL_INITIAL) {
            alSourcei(v.source, AL_BUFFER, 0);
            v.id = 0;
        }
    }
}

int AlAudio::activeVoices() const {
    int n = 0;
    // Includes voices that have ended but were not yet collected.
    for (const Voice& v : voices_) n += v.id != 0;
    return n;
}

}  // namespace vx::desktop
