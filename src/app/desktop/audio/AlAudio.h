#pragma once
// Sound through OpenAL Soft: clips by name (WAV files, loaded once into buffers), flat and
// positional voices with volume, pitch and looping, and a listener that follows the main
// camera. Without a sound device everything stays silent after one line in the log.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"

namespace vx::desktop {

struct VoiceSettings {
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool positional = false;
    Vec3 position{0};
    float minDistance = 1, maxDistance = 500;
};

class AlAudio {
public:
    AlAudio() = default;
    ~AlAudio();
    AlAudio(const AlAudio&) = delete;
    AlAudio& operator=(const AlAudio&) = delete;

    // Opens the default device; false (silent from then on) when there is none.
    bool Open();
    bool available() const { return context_ != nullptr; }
    void SetClipFolders(std::vector<std::string> folders) { folders_ = std::move(folders); }

    // Starts a clip; returns a voice id (0 when nothing plays: no device, unknown clip, no free voice).
    uint32_t Play(const std::string& clip, const VoiceSettings& settings);
    void Update(uint32_t voice, const VoiceSettings& settings);
    void Stop(uint32_t voice);
    bool IsPlaying(uint32_t voice) const;
    // Listener placement in world terms (left-handed).
    void SetListener(const Vec3& position, const Quat& rotation);
    void SetMasterVolume(float volume);
    // Background: pauses every voice; foreground resumes them.
    void Pause(bool paused);
    // Frees voices of finished one-shots.
    void Collect();

    // True once the clip's file was read into a buffer.
    bool HasClip(const std::string& clip);
    int activeVoices() const;

private:
    struct Voice {
        uint32_t source = 0;
        uint32_t id = 0;  // 0: free
    };
    uint32_t Buffer(const std::string& clip);
    Voice* Find(uint32_t id);
    const Voice* Find(uint32_t id) const;
    void Apply(uint32_t source, const VoiceSettings& settings);

    void* device_ = nullptr;
    void* context_ = nullptr;
    std::vector<std::string> folders_;
    std::unordered_map<std::string, uint32_t> buffers_;  // 0: clip could not be loaded
    std::vector<Voice> voices_;
    uint32_t nextId_ = 1;
    bool paused_ = false;
};

}  // namespace vx::desktop
