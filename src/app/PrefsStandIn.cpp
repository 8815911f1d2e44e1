// In-memory preference store used only until the SQLite store is linked in: every function
// here is weak, so the real definitions replace these without a link conflict.
#include <map>
#include <variant>

#include "engine/prefs/Prefs.h"

namespace vx::Prefs {
namespace {
using Value = std::variant<int, float, std::string>;
// std::less<> lets find and count take a string_view without building a string first.
std::map<std::string, Value, std::less<>>& Store() {
    static std::map<std::string, Value, std::less<>> store;
    return store;
}
// A key stored under another type counts as missing: after SetInt("a", 3), GetFloat("a", 1) gives
// 1, not 3.
template <class T>
T Get(std::string_view key, T fallback) {
    auto it = Store().find(key);
    if (it == Store().end()) return fallback;
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return fallback;
}
}  // namespace

// Starts from an empty store whatever the path, so values set before Open are gone.
[[gnu::weak]] bool Open(const std::string&) {
    Store().clear();
    return true;
}
[[gnu::weak]] void Close() {}
[[gnu::weak]] int GetInt(std::string_view key, int d) { return Get<int>(key, d); }
[[gnu::weak]] float GetFloat(std::string_view key, float d) { return Get<float>(key, d); }
[[gnu::weak]] std::string GetString(std::string_view key, std::string_view d) { return Get<std::string>(key, std::string(d)); }
[[gnu::weak]] void SetInt(std::string_view key, int v) { Store()[std::string(key)] = v; }
[[gnu::weak]] void SetFloat(std::string_view key, float v) { Store()[std::string(key)] = v; }
[[gnu::weak]] void SetString(std::string_view key, std::string_view v) { Store()[std::string(key)] = std::string(v); }
[[gnu::weak]] bool HasKey(std::string_view key) { return Store().count(key) != 0; }
[[gnu::weak]] void DeleteKey(std::string_view key) {
    // Looks up first because erase by key would need a std::string; a missing key is no error.
    if (auto it = Store().find(key); it != Store().end()) Store().erase(it);
}
[[gnu::weak]] void DeleteAll() { Store().clear(); }
[[gnu::weak]] void Commit() {}
[[gnu::weak]] bool HasPendingWrites() { return false; }
[[gnu::weak]] Json Snapshot() {
    Json out = Json::object();
    for (const auto& [key, value] : Store()) std::visit([&](const auto& v) { out[key] = v; }, value);
    return out;
}
[[gnu::weak]] std::string SetFromText(std::string_view key, std::string_view text) {
    // The size test keeps a lone quote from serving as both ends. The text between the quotes is
    // stored as it stands, with no escapes decoded.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        SetString(key, text.substr(1, text.size() - 2));
        return {};
    }
    // A dot selects float, otherwise int: "2" is stored as an int, "2.0" as a float. `used` must
    // cover the whole text, so "12x" (2 of 3 characters) and "1e5" (1 of 3) fall through to the
    // message below, as do texts that make stoi or stof throw.
    try {
        size_t used = 0;
        const std::string s(text);
        if (s.find('.') != std::string::npos) {
            const float f = std::stof(s, &used);
            if (used == s.size()) return SetFloat(key, f), std::string();
        } else {
            const int i = std::stoi(s, &used);
            if (used == s.size()) return SetInt(key, i), std::string();
        }
    } catch (const std::exception&) {
    }
    return "expected an integer, a float with a dot or a quoted string, got '" + std::string(text) + "'";
}
}  // namespace vx::Prefs
