/*
 * Builds the save file's path anew on each call and takes the time address from the settings in
 * use.
 */
#include "game/core/GameConstants_Korvale.h"

#include "engine/Paths.h"
#include "game/core/GameSettings.h"

namespace vx::game {

std::string GameConstants_Korvale::LocalGameDataPath() { return Paths::PersistentDataPath() + "/GameData.dat"; }

const std::string& GameConstants_Korvale::DATE_TIME_URL() { return GameSettings::Get().DATE_TIME_URL; }

}  // namespace vx::game
