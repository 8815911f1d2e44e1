/*
 * Keeps one registry of clip lengths, shared by the whole program and filled by Register,
 * LoadIndex or the installed index at the first lookup. Length reports a miss as no value, and
 * LengthOrWarn turns that into 0 so that callers can go on.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/json/JsonText.h"

namespace vx::AudioClips {
namespace {

struct Registry {
    bool indexLoaded = false;
    std::map<std::string, float, std::less<>> lengths;
    std::set<std::string, std::less<>> warned;
};

Registry& R() {
    static Registry registry;
    return registry;
}

void LoadDefaultIndex() {
    Registry& r = R();
    if (r.indexLoaded) return;
    // Set before loading, so a missing or broken index is not tried again at every lookup.
    r.indexLoaded = true;
    const std::string path = Paths::InstalledDataPath() + "/audio/clips.json";
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    for (const std::string& e : LoadIndex(path)) Log::Error("{}", e);
}

}  // namespace

// The last length given for a name wins, including one from the default index when that loads
// later. Negative lengths become 0.
void Register(const std::string& name, float lengthSeconds) { R().lengths[name] = std::max(0.0f, lengthSeconds); }

std::vector<std::string> LoadIndex(const std::string& path) {
    std::vector<std::string> errors;
    Json j;
    if (std::string e = JsonText::ParseFile(path, j); !e.empty()) return {e};
    if (!j.is_object() || !j.contains("clips") || !j["clips"].is_object())
        return {path + ": expected an object with an object \"clips\" (name to length in seconds)"};
    for (const auto& [name, length] : j["clips"].items()) {
        if (!length.is_number() || !std::isfinite(length.get<double>()) || length.get<double>() < 0) {
            errors.push_back(path + ": clip '" + name + "': length: " + detail::Expected("a number of seconds >= 0", length));
            // One bad entry costs only itself; the good ones around it are still registered.
            continue;
        }
        Register(name, length.get<float>());
    }
    return errors;
}

std::optional<float> Length(const std::string& name) {
    LoadDefaultIndex();
    const Registry& r = R();
    auto it = r.lengths.find(name);
    if (it == r.lengths.end()) return std::nullopt;
    return it->second;
}

float LengthOrWarn(const std::string& name) {
    if (auto length = Length(name)) return *length;
    // insert reports true only for a name not yet in the set, which limits the warning to once per
    // name.
    if (R().warned.insert(name).second)
        Log::Warning("sound clip '{}' is unknown; it plays with a length of 0", name);
    return 0;
}

void Clear() {
    Registry& r = R();
    r.lengths.clear();
    r.warned.clear();
    // The next lookup reads the installed index again.
    r.indexLoaded = false;
}

}  // namespace vx::AudioClips
