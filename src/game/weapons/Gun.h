#pragma once
// One gun of the rack: enforces the fire rate, spawns the bullets, counts the magazine and runs
// the reload machine every frame. Two modes: cooldown (each shot is followed by a pause and a
// bolt cycle) and magazine (shots draw on the clip until it is empty and reloaded).
#include <string>

#include "engine/Behaviour.h"
#include "engine/Entity.h"
#include "engine/Routine.h"
#include "engine/audio/AudioClip.h"

namespace vx {
class Animation;
class AudioSource;
}  // namespace vx

namespace vx::game {

class CurrentGunHandling;

class Gun : public Behaviour {
    VX_COMPONENT(Gun, Behaviour)
public:
    // Reload machine states.
    enum State { kReady = 0, kCooldown = 1, kBoltCycle = 2, kEmpty = 3, kReloading = 4 };

    bool Active = true;
    Prefab Bullets;
    Handle<Entity> bulletPoint;
    float LifeTimeBullet = 5;
    Prefab Shell;
    Handle<Entity> ShellSpawn;
    float FireRate = 0.2f;
    float CooldownTime = 0.8f;
    float BoltTime = 0.35f;
    AudioClip SoundGunFire, SoundBoltStart, SoundBoltEnd, SoundReloadStart, SoundReloadEnd;
    bool SemiAuto = false;
    bool InfinityAmmo = true;
    int BulletNum = 1;
    int Clip = 30;
    int ClipSize = 30;
    int AmmoIn = 50;
    int AmmoPack = 90;
    float timefire = 0;
    float cooldowntime = 0;
    int gunState = kReady;
    bool boltout = false;
    float playTime = 0;
    Handle<AudioSource> audiosource;
    std::string IdlePose = "Idle";
    std::string ShootPose = "Shoot";
    std::string ReloadPose = "Reload";
    Handle<Entity> GunMuzzle;

    void OnStart() override;
    void OnFrame() override;

    void Shoot();
    void LoadCurrentGunValues();
    void AssignClip();
    void ShootInactive();
    Routine ShootActive();
    // Starts ShootActive; lets the routine be scheduled by name.
    void BeginShootActive();

private:
    CurrentGunHandling* Rack() const;
    Animation* Clips() const;
    void EjectShell();
    void ShowAmmoAfterShot();
    void StartReloadCycle();
    void StepReady();
    void StepBoltCycle();
    void StepEmpty();
    void StepReloading();
    void Play(const AudioClip& clip, bool onlyWithSound);
};

}  // namespace vx::game
