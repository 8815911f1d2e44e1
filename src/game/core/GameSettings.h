#pragma once
// Settings the game reads at run time from data/config/settings.json (addresses, ids), so that
// none of them is a literal in code and tests can point them elsewhere.
#include <string>
#include <vector>

#include "engine/Reflection.h"

namespace vx::game {

struct GameSettings {
    VX_RECORD(GameSettings)
    // Server-time endpoint: a secure GET that answers the current time as text.
    std::string DATE_TIME_URL;
    // The game's page in the store: shared as the text of share messages.
    std::string STORE_PAGE_URL;
    // Game-service achievement ids, first to fifth, unlocked as levels are cleared.
    std::vector<std::string> ACHIEVEMENT_IDS;

    // The settings in use; read from the installed data folder on first use.
    static const GameSettings& Get();
    // Reads `path` into the settings in use. A missing or bad file logs an error and leaves
    // the defaults (empty addresses, which make their requests fail and fall back).
    static bool Load(const std::string& path);
    static std::string DefaultPath();
};

}  // namespace vx::game
