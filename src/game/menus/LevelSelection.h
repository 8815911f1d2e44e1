#pragma once
#include <optional>
#include <vector>

#include "engine/Behaviour.h"
#include "game/core/Refs.h"

namespace vx::game {

// The level-selection screen: a scrolled strip of level buttons, unlocked up to the level
// reached, scrolled so that the newest unlocked level is in view.
class LevelSelection : public Behaviour {
    VX_COMPONENT(LevelSelection, Behaviour)
public:
    // The level chosen last, 1-based; survives scene changes.
    static int selectedLevel;
    static Handle<LevelSelection> _instance;

    std::vector<Handle<Entity>> levels;   // button of level i + 1
    std::vector<Handle<Entity>> levelsL;  // its lock overlay
    Handle<Entity> totalCoinsTxt;
    Handle<Entity> refillPopUp;
    Handle<Entity> claimRewardPopUp;
    Handle<Entity> Contetz;

    void OnStart() override;
    void CheckLocks();
    // Shows the stored coin total (also after a claim or a refill on this screen).
    void ShowCoins();

    // Strip position for an unlock count; none where the scene's own position stays.
    static std::optional<float> StripX(int unlockLevels);

private:
    RefCheck ref_;
};

}  // namespace vx::game
