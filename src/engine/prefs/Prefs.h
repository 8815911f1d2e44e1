#pragma once
// The preference store: string keys to a 32-bit int, a 32-bit float or a string. Reads see
// writes at once; writes become durable at the end of every frame that changed something
// (one transaction), and when the game goes to the background or quits.
#include <string>
#include <string_view>

#include "engine/Value.h"
#include "engine/World.h"

namespace vx::Prefs {

// Opens (or creates) the store in `folder`. A damaged file is renamed aside and a new, empty
// store started, with an error in the log. A file another process holds is waited for and
// tried again; if it stays busy, or cannot be opened for another reason, it is left untouched
// and the store lives in memory only (false, with an error). Without Open the store lives in
// memory only.
bool Open(const std::string& folder);
// How long each attempt to open, and each commit, waits for a store another process holds.
void SetBusyTimeout(int milliseconds);
void Close();  // commits first

int GetInt(std::string_view key, int defaultValue = 0);
float GetFloat(std::string_view key, float defaultValue = 0.0f);
std::string GetString(std::string_view key, std::string_view defaultValue = "");
void SetInt(std::string_view key, int value);
void SetFloat(std::string_view key, float value);
void SetString(std::string_view key, std::string_view value);
bool HasKey(std::string_view key);
void DeleteKey(std::string_view key);
void DeleteAll();

// Makes pending writes durable now; does nothing when nothing changed.
void Commit();
bool HasPendingWrites();
// Every key with its value (ints and floats as numbers, strings as strings).
Json Snapshot();

// Keys must be valid UTF-8 (others are refused with an error); invalid bytes in a string value
// are replaced with U+FFFD.
//
// Parses a command-line value: an integer, a float with a dot, or a quoted string.
// Returns an error text, empty on success.
std::string SetFromText(std::string_view key, std::string_view text);

}  // namespace vx::Prefs

namespace vx {
// Commits the store at the end of every frame and at background and quit.
class PrefsSystem : public WorldSystem {
public:
    int Order() const override { return 1000; }  // after every other end-of-frame step
    void EndFrame(World&) override;
    void Background(World&, bool paused) override;
    void Quit(World&) override;
};
}  // namespace vx
