#pragma once
// The level's gun rack: activates the equipped gun, turns the held shoot button into a shot
// every frame, lends the grenade launcher once per level, and raises the enemy alert at the
// first shot after the helicopter has reached its area.
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Entity.h"

namespace vx::game {

class Gun;

class CurrentGunHandling : public Behaviour {
    VX_COMPONENT(CurrentGunHandling, Behaviour)
public:
    int selectedGun = 0;
    int defaultGun = 0;
    std::vector<Handle<Entity>> guns;  // indexed by gun index
    int totalGunBullets = 0;
    int totalLauncerBullets = 0;
    bool shooting = false;
    bool canChange = true;

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

    void Shoot();
    void StopShoot();
    void ChangeGun();
    void checkCurrentGun();
    void AssignTotalBullets();
    void DisableLauncher();
    void EnableGuns();

    // The Gun of a rack entry; null when the entry is missing or carries none.
    Gun* GunAt(int index) const;
    Gun* SelectedGun() const { return GunAt(selectedGun); }

private:
    int GunOfThisLevel() const;
    void ActivateOnly(int index);
    void ShowGroupOf(int gun);
    void RaiseAlert();
    void LauncherLesson();
};

}  // namespace vx::game
