/*
 * Fires bullets and runs the state machine that decides when the next shot may come. Shoot acts
 * only in kReady with AmmoIn above zero; OnFrame then moves the gun through cooldown, bolt cycle,
 * empty and reloading back to kReady. AmmoIn is what may be fired before a new cycle starts, Clip
 * the magazine count behind it. The bolt and reload steps wait on playTime, read from the player
 * figure each frame, while the cooldown runs on world time. Shots and reload steps also update the
 * HUD.
 */
#include "game/weapons/Gun.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/RigidBody.h"
#include "game/aim/CameraShakeNew.h"
#include "game/aim/GunReloadImage.h"
#include "game/core/PrefKeys.h"
#include "game/level/GameManager.h"
#include "game/weapons/CurrentGunHandling.h"
#include "game/weapons/GunCatalogue.h"
#include "game/weapons/GunHud.h"

namespace vx::game {

namespace {
constexpr float kActivePause = 3.4f;  // the HUD shows the gun ready again after this, with the ring

void SetActive(const Handle<Entity>& e, bool on) {
    if (e) e->SetActive(on);
}

void EnableReloadRing() {
    const GameManager* gm = GameManager::_instance.get();
    Entity* ring = gm ? gm->reloadImage.get() : nullptr;
    if (GunReloadImage* image = ring ? ring->GetComponent<GunReloadImage>() : nullptr) image->SetEnabled(true);
}
}  // namespace

VX_DESCRIBE(Gun) {
    t.VX_FIELD(Active)
        .VX_FIELD(Bullets)
        .VX_FIELD(bulletPoint)
        .VX_FIELD(LifeTimeBullet)
        .VX_FIELD(Shell)
        .VX_FIELD(ShellSpawn)
        .VX_FIELD(FireRate)
        .VX_FIELD(CooldownTime)
        .VX_FIELD(BoltTime)
        .VX_FIELD(SoundGunFire)
        .VX_FIELD(SoundBoltStart)
        .VX_FIELD(SoundBoltEnd)
        .VX_FIELD(SoundReloadStart)
        .VX_FIELD(SoundReloadEnd)
        .VX_FIELD(SemiAuto)
        .VX_FIELD(InfinityAmmo)
        .VX_FIELD(BulletNum)
        .VX_FIELD(Clip)
        .VX_FIELD(ClipSize)
        .VX_FIELD(AmmoIn)
        .VX_FIELD(AmmoPack)
        .VX_FIELD(timefire)
        .VX_FIELD(cooldowntime)
        .VX_FIELD(gunState)
        .VX_FIELD(boltout)
        .VX_FIELD(playTime)
        .VX_FIELD(audiosource)
        .VX_FIELD(IdlePose)
        .VX_FIELD(ShootPose)
        .VX_FIELD(ReloadPose)
        .VX_FIELD(GunMuzzle)
        .VX_OP(Shoot)
        .VX_OP(LoadCurrentGunValues)
        .VX_OP(AssignClip)
        .VX_OP(ShootInactive)
        .VX_OP(BeginShootActive)
        .VX_ROUTINE(ShootActive);
}

// Null for a gun outside a rack. Callers then fall back: no catalogue stats, rifle codes, and
// ClipSize as the refill.
CurrentGunHandling* Gun::Rack() const { return entity()->GetComponentInParent<CurrentGunHandling>(); }
Animation* Gun::Clips() const { return entity()->GetComponent<Animation>(); }

// The engine never culls clip animation, so the gun animates off screen without being told.
void Gun::OnStart() {
    if (!audiosource) audiosource = entity()->GetComponent<AudioSource>();
    Schedule("LoadCurrentGunValues", 0.01f);
}

void Gun::LoadCurrentGunValues() {
    const CurrentGunHandling* rack = Rack();
    // The index is the rack's selection, not this gun's own place in it, so the values fit only
    // while this gun is the selected one. For gun 2, Clip and ClipSize become 55 and FireRate
    // 0.06; AmmoIn is left as it was.
    const std::optional<GunStats> stats = GunCatalogue::Stats(rack ? rack->selectedGun : -1);
    if (!stats) return;  // the launcher keeps its own values
    Clip = ClipSize = stats->clipSize;
    FireRate = stats->fireRate;
}

void Gun::AssignClip() { Clip = ClipSize; }

void Gun::ShootInactive() {
    // Zero here is what blocks firing, since Shoot refuses when AmmoIn is not positive.
    AmmoIn = 0;
    gunhud::SetAmmoText(0, ClipSize);
    gunhud::ShowCrosshair("cursor1", false);
}

void Gun::BeginShootActive() { StartRoutine("ShootActive"); }

Routine Gun::ShootActive() {
    co_await WaitSeconds(kActivePause);
    // Clip is read after the wait, so a refill made meanwhile, such as AssignClip's at 0.5 s, is
    // what the counter shows. The rack is also asked only now, because the selection can change
    // during the pause.
    gunhud::SetAmmoText(Clip, ClipSize);
    // Only a rifle hid its crosshair; the heavy guns keep theirs.
    const CurrentGunHandling* rack = Rack();
    if (!rack || GunCatalogue::Group(rack->selectedGun) == GunGroup::Rifle) gunhud::ShowCrosshair("cursor1", true);
}

void Gun::Play(const AudioClip& clip, bool onlyWithSound) {
    if (clip.empty() || !audiosource) return;
    // soundKey 0 means sound is on. Callers that pass false play the clip whatever the preference
    // says.
    if (onlyWithSound && Pref::soundKey.Get() != 0) return;
    audiosource->PlayOneShot(clip);
}

// ---------------------------------------------------------------- firing

void Gun::Shoot() {
    const float now = static_cast<float>(world().time().time);
    // The interval test is strict: with FireRate 0.1 and a shot at 10.0 s, the next needs a time
    // past 10.1 s. In cooldown mode the default CooldownTime of 0.8 is longer and sets the pace
    // instead.
    if (!Active || !(now > timefire + FireRate) || gunState != kReady || AmmoIn <= 0) return;
    CameraShakeNew::ShakeForShot(world());
    if (!SoundGunFire.empty() && audiosource) {
        Log::Info("played sound{}", Pref::soundKey.Get());
        Play(SoundGunFire, true);
    }
    // All BulletNum bullets belong to one shot, so ammunition drops by one at most. Without a
    // bullet prefab or muzzle point nothing is spawned, yet the shot still animates and counts.
    for (int i = 0; i < BulletNum; ++i) {
        if (Bullets.empty() || !bulletPoint) continue;
        const Transform& muzzle = bulletPoint->transform();
        if (Entity* bullet = world().Instantiate(Bullets, muzzle.position(), muzzle.rotation())) {
            bullet->transform().SetRotation(Math::LookRotation(muzzle.forward(), muzzle.up()));
            world().Destroy(bullet, LifeTimeBullet);
        }
    }
    // Re-arms StepBoltCycle, which ejects at most one shell until this is cleared again.
    boltout = false;
    if (Animation* clips = Clips()) {
        clips->Stop();
        clips->Play(ShootPose);
    }
    timefire = cooldowntime = now;
    // Cooldown mode: from AmmoIn 30 a shot leaves 29 and the gun pauses in kCooldown. When AmmoIn
    // reaches 0, StepReady starts the reload cycle.
    if (!SemiAuto) {
        AmmoIn -= 1;
        gunState = kCooldown;
        ShowAmmoAfterShot();
        return;
    }
    // Magazine mode has no bolt step between shots, so its shell leaves with the shot.
    if (!Shell.empty() && ShellSpawn) EjectShell();
    if (Clip <= 0) {
        gunState = kEmpty;
        return;
    }
    ShowAmmoAfterShot();  // the count before this shot
    // Held at 1 because StepReady starts a reload cycle at 0; in this mode it is Clip that runs
    // down.
    AmmoIn = 1;
    Clip -= 1;
}

void Gun::ShowAmmoAfterShot() {
    const CurrentGunHandling* rack = Rack();
    if (rack && rack->selectedGun == GunCatalogue::kLauncher) gunhud::SetAmmoText(AmmoIn, rack->totalLauncerBullets);
    else gunhud::SetAmmoText(Clip, ClipSize);
}

void Gun::EjectShell() {
    // Tested here as well because StepBoltCycle calls this without checking either one.
    if (Shell.empty() || !ShellSpawn) return;
    const Transform& spawn = ShellSpawn->transform();
    Entity* shell = world().Instantiate(Shell, spawn.position(), spawn.rotation());
    if (!shell) return;
    if (RigidBody* body = shell->GetComponent<RigidBody>()) {
        body->AddForce(spawn.right() * 2.0f);
        body->AddTorque(Math::ToEuler(Random::Rotation()) * 10.0f);
    }
    world().Destroy(shell, 5);
}

// ---------------------------------------------------------------- reload machine

// A gun without clip animation still runs its machine; only the clip steps are skipped (and
// without a reload clip an empty magazine stays empty).
void Gun::OnFrame() {
    // Read before the state steps, so the step run this frame works with the current value.
    playTime = gunhud::PlayerTime();
    if (!Active) return;
    switch (gunState) {
        case kReady: StepReady(); break;
        case kCooldown:
            if (world().time().time >= cooldowntime + CooldownTime) gunState = kReady;
            break;
        case kBoltCycle: StepBoltCycle(); break;
        case kEmpty: StepEmpty(); break;
        case kReloading: StepReloading(); break;
        default: break;
    }
    // Slow motion lowers the pitch, but not below half: a time scale of 0.2 gives 0.5, and 1 gives
    // 1.
    if (audiosource) audiosource->pitch = std::max(world().time().timeScale, 0.5f);
}

void Gun::StepReady() {
    if (AmmoIn > 0) return;
    // Must run before Clip is tested, because for the launcher it ends in DisableLauncher, which
    // writes Clip.
    StartReloadCycle();
    if (Clip <= 0) {
        gunState = kEmpty;
    } else {
        gunState = kBoltCycle;
        Play(SoundBoltStart, false);
        Clip -= 1;
    }
}

void Gun::StartReloadCycle() {
    AmmoIn = 0;
    CurrentGunHandling* rack = Rack();
    const int selected = rack ? rack->selectedGun : 0;
    // Index 5 can only have come from a rack, so the pointer needs no test here. The launcher is
    // put away rather than reloaded, hence the return before the HUD and crosshair steps.
    if (selected == GunCatalogue::kLauncher) {
        rack->DisableLauncher();
        return;
    }
    if (const std::optional<int> code = GunCatalogue::Codes(GunCatalogue::Group(selected)).reloadStart)
        gunhud::SetPlayerCode(*code);
    else
        Log::Info("no reload animation for this gun");
    ShootInactive();
    SetActive(GunMuzzle, false);
    gunhud::SetAmmoText(0, ClipSize);
    StartRoutine("ShootActive");
}

void Gun::StepBoltCycle() {
    if (playTime > BoltTime && !boltout) {
        EjectShell();
        boltout = true;
    }
    // The state holds until the figure's time passes 0.1.
    if (playTime <= 0.1f) return;
    gunState = kReady;
    const CurrentGunHandling* rack = Rack();
    // One cycle loads the rack's whole total, 40 for gun 1. The gun is ready at once; it is the
    // rack's OnFrame that holds fire while the figure is in Player_reload.
    AmmoIn = rack ? rack->totalGunBullets : ClipSize;
    Schedule("BeginShootActive", kActivePause);
    const GunGroup group = GunCatalogue::Group(rack ? rack->selectedGun : 0);
    if (group == GunGroup::Rifle) EnableReloadRing();
    if (const std::optional<int> code = GunCatalogue::Codes(group).reloadEnd) gunhud::SetPlayerCode(*code);
    Play(SoundBoltEnd, false);
}

void Gun::StepEmpty() {
    // A gun that cannot reload comes through here every frame, so these lines only write the same
    // zeros again.
    ShootInactive();
    Clip = 0;
    gunhud::SetAmmoText(0, ClipSize);
    Animation* clips = Clips();
    // AmmoPack must be above 0 even with InfinityAmmo, though such a gun never draws it down.
    if (!clips || !clips->HasClip(ReloadPose) || AmmoPack <= 0) return;  // stays empty
    clips->clip = ReloadPose;
    clips->CrossFade(ReloadPose, 0.5f, true);
    Play(SoundReloadStart, false);
    gunState = kReloading;
}

void Gun::StepReloading() {
    Animation* clips = Clips();
    if (!clips || !clips->HasClip(ReloadPose) || playTime <= 0.15f) return;
    BeginShootActive();
    gunState = kReady;
    if (InfinityAmmo) {
        Schedule("AssignClip", 0.5f);  // the magazine reads 0 until then
    } else {
        // StepEmpty left Clip at 0, so this is a plain fill. With ClipSize 30 and 20 rounds in the
        // pack, Clip becomes 20 and the pack 0; StepReady then finds AmmoIn at 0 and starts the
        // bolt cycle that loads it.
        const int rounds = std::min(ClipSize, AmmoPack);
        Clip += rounds;
        AmmoPack -= rounds;
    }
    if (Clip > 0) {
        clips->CrossFade(IdlePose, 0.3f, true);
        Play(SoundReloadEnd, true);
    }
}

}  // namespace vx::game
