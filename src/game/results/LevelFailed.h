#pragma once
#include <string>

#include "engine/Behaviour.h"
#include "game/core/Refs.h"

namespace vx::game {

// The level-failed screen: an encouragement, retry (every second retry first suggests a better
// gun), the way to the gun shop and a rewarded video.
class LevelFailed : public Behaviour {
    VX_COMPONENT(LevelFailed, Behaviour)
public:
    Handle<Entity> homeBtn;
    Handle<Entity> retryBtn;
    Handle<Entity> mgBtn;
    Handle<Entity> levelFailedTxt1;
    Handle<Entity> levelFailedTxt;
    Handle<Entity> levelFailedTxt2;
    Handle<Entity> levelFailedTxt3;
    Handle<Entity> upgradeTxt;
    Handle<Entity> lfOjects;
    Handle<Entity> upgradeHelpObjects;
    int num = 0;
    int randomNum = 0;

    // Failures since the program started, and the retry counter of the upgrade hint; both
    // survive scene changes.
    static int failCount;
    static int i;

    void OnStart() override;

    void OnNext();
    void LoadHome();
    void popclose();
    void WatchVideo();
    void LoadGunSelection();
    void MoreGames();
    // The delayed half of LoadHome.
    void LoadGunShop();

    // The encouragement for random value 0-3, and the upgrade hint for 0-5.
    static std::string EncouragementText(int value);
    static std::string UpgradeHintText(int value);

private:
    RefCheck ref_;
};

}  // namespace vx::game
