/*
 * Keeps one settings record for the whole process, which Load() fills and Get() hands out by
 * reference. The first Get() loads the default path unless Load() has already run, so another file
 * must be loaded before that to be used from the start.
 */
#include "game/core/GameSettings.h"

#include <fstream>
#include <optional>
#include <sstream>

#include "engine/Log.h"
#include "engine/Paths.h"

namespace vx::game {

VX_DESCRIBE_RECORD(GameSettings) { t.VX_FIELD(DATE_TIME_URL).VX_FIELD(STORE_PAGE_URL).VX_FIELD(ACHIEVEMENT_IDS); }

namespace {
std::optional<GameSettings>& Current() {
    static std::optional<GameSettings> settings;
    return settings;
}
}  // namespace

std::string GameSettings::DefaultPath() { return Paths::InstalledDataPath() + "/config/settings.json"; }

bool GameSettings::Load(const std::string& path) {
    // Defaults go in before the file is opened. A failed load thus still leaves a record, and
    // Get() does not try the file again on each call.
    Current() = GameSettings{};
    std::ifstream in(path);
    if (!in) {
        Log::Error("settings file '{}' could not be read; addresses stay empty", path);
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // With `false` the parser throws nothing; bad text comes back as a discarded value.
    const Json j = Json::parse(text.str(), nullptr, false);
    if (j.is_discarded()) {
        Log::Error("settings file '{}' is not JSON; addresses stay empty", path);
        return false;
    }
    const std::string errors = detail::ReadRecord(StaticRecord(), &*Current(), j, GlobalReadContext());
    if (!errors.empty()) {
        Log::Error("settings file '{}': {}", path, errors);
        return false;
    }
    return true;
}

const GameSettings& GameSettings::Get() {
    if (!Current()) Load(DefaultPath());
    return *Current();
}

}  // namespace vx::game
