#pragma once
// Sound clips are named assets. A field of type AudioClip holds the name; the clip registry
// knows each clip's length, which is all the audio model needs to say when a sound ends.
#include <optional>
#include <string>
#include <vector>

#include "engine/Codec.h"

namespace vx {

struct AudioClip {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const AudioClip&) const = default;
};

template <>
struct Codec<AudioClip> {
    static constexpr bool kSupported = true;
    static std::string TypeName() { return "audioClip"; }
    static Json Write(const AudioClip& c, const WriteContext&) { return c.name.empty() ? Json(nullptr) : Json(c.name); }
    static std::string Read(AudioClip& c, const Json& j, const ReadContext&) {
        if (j.is_null()) c.name.clear();
        else if (j.is_string()) c.name = j.get<std::string>();
        else return detail::Expected("a sound clip name", j);
        return {};
    }
};

namespace AudioClips {

// Known clips with their lengths in seconds.
void Register(const std::string& name, float lengthSeconds);
// Reads an index file {"clips": {"name": seconds, ...}}; returns the errors (file, clip, field),
// registering every good entry.
std::vector<std::string> LoadIndex(const std::string& path);
// The length of a known clip. The first lookup loads audio/clips.json from the installed data
// folder when it exists.
std::optional<float> Length(const std::string& name);
// A known clip's length, else 0 with a warning (once per name).
float LengthOrWarn(const std::string& name);
// Forgets every clip and warning (tests).
void Clear();

}  // namespace AudioClips
}  // namespace vx
