/*
 * Holds the fixed intro texts and hit strengths of the 20 levels and hands out one row by level
 * number. Levels with the same setting mostly share a text constant, but some constants differ
 * only in a space or a colon, so merging them would change what a level shows. Rows point at
 * string literals, which last for the whole program, so the copy that FindLevelIntro returns stays
 * valid.
 */
#include "game/level/LevelIntroTable.h"

namespace vx::game {
namespace {

constexpr const char* kCity = "Eliminate all the enemies hiding in the city.";
// Two spaces after "group", used by levels 2 and 15; level 10 takes the single-space text below.
constexpr const char* kCaribbeanTwoSpaces = "Kill the terrorist group  to complete the mission.";
constexpr const char* kCaribbeanOneSpace = "Kill the terrorist group to complete the mission.";
constexpr const char* kTerror = "Shoot enemies and destroy their vehicles to end terror.";
constexpr const char* kOcean = "Stop the weapon export, kill all the enemies & get rewarded.";
constexpr const char* kTrain = "Stop the train while shooting down all the enemies.";
// Level 6 alone has the colon after the heading line; levels 8, 18 and 19 use the text without it.
constexpr const char* kSubwayColon =
    "Weapon Transport Area:\nStop the train while shooting down all the enemies.";
constexpr const char* kSubwayNoColon =
    "Weapon Transport Area\nStop the train while shooting down all the enemies.";

// A row's position is its level number, so a row inserted in the middle shifts the later levels.
// Level 4 has a null name, which keeps the scene's own. The last value is the health lost per hit:
// from a full 100, the hundredth hit is fatal at level 1's 1.0 and the twentieth at level 4's 5.0.
constexpr LevelIntro kLevels[20] = {
    {"CRIME CITY:", kCity, 1.0f},                                                      // 1
    {"Caribbean Sea:", kCaribbeanTwoSpaces, 1.0f},                                     // 2
    {"LRA Group traced:", "You\u2019ll need a powerful weapon to eliminate them.", 3.0f},  // 3
    {nullptr, "Eliminate enemies and complete the mission.", 5.0f},                    // 4
    {"Terror City:", kTerror, 4.0f},                                                   // 5
    {"Subway Mode:", kSubwayColon, 2.5f},                                              // 6
    {"Indian Ocean:", kOcean, 3.5f},                                                   // 7
    {"Subway Mode:", kSubwayNoColon, 1.9f},                                            // 8
    {"Indian Ocean:", kOcean, 3.0f},                                                   // 9
    {"Caribbean Sea:", kCaribbeanOneSpace, 3.5f},                                      // 10
    {"Crime City:", kCity, 3.5f},                                                      // 11
    {"Terror City:", kTerror, 3.0f},                                                   // 12
    {"Weapon Transport Area:", kTrain, 2.5f},                                          // 13
    {"Indian Ocean:", kOcean, 3.0f},                                                   // 14
    {"Caribbean Sea:", kCaribbeanTwoSpaces, 3.0f},                                     // 15
    {"Terror City:", kTerror, 3.0f},                                                   // 16
    {"Indian Ocean:", kOcean, 3.0f},                                                   // 17
    {"Subway Mode:", kSubwayNoColon, 3.0f},                                            // 18
    {"Subway Mode:", kSubwayNoColon, 3.0f},                                            // 19
    {"Indian Ocean:", kOcean, 3.0f},                                                   // 20
};

}  // namespace

std::optional<LevelIntro> FindLevelIntro(int level) {
    // Checked before indexing: 0 and 21 return nothing, 1 reads kLevels[0] and 20 reads
    // kLevels[19].
    if (level < 1 || level > 20) return std::nullopt;
    return kLevels[level - 1];
}

}  // namespace vx::game
