#pragma once
#include <optional>

namespace vx::game {

// Per-level set-up: the intro's name and text (null keeps the scene's own) and how much one
// enemy hit takes from the player.
struct LevelIntro {
    const char* name;
    const char* intro;
    float playerHurtValue;
};

// Levels 1 to 20; nothing for any other number.
std::optional<LevelIntro> FindLevelIntro(int level);

inline constexpr const char* kTutorial1Name = "Welcome Soldier:";
inline constexpr const char* kTutorial1Intro =
    "The city is taken over by LRA (Terrorist Group). \n"
    "You are assigned for a special mission, show no mercy and Kill all.";
inline constexpr const char* kTutorial1Intro2 =
    "But before you start, let\u2019s check your skills and go through\n"
    "the tutorials, which may help you in the game.";
inline constexpr const char* kTutorial2Intro =
    "Let\u2019s check your skills and go through the tutorials,\n"
    "which may help you in the game.";

}  // namespace vx::game
