/*
 * Assembles four detached trees, for level, helicopter, HUD and guns, wires them together, and
 * only then hands them to the world. The guns go in last, after the singletons point at the other
 * three, so their start-up finds its surroundings complete. A test chooses entries, clips and
 * per-gun settings first, calls Build once per world, and then works through the plain pointers
 * and small readers. Table tests call Reset between rows and Build again.
 */
#pragma once
// A level's gun rack built in code: player figure, level controller and HUD (switched off, so
// only their fields matter), the helicopter route, and a rack of gun objects. Tests set the
// guns' scene settings in `configure` before the rack is attached.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/World.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/aim/GunReloadImage.h"
#include "game/level/GameManager.h"
#include "game/level/HUD.h"
#include "game/level/HelicopterManager.h"
#include "game/weapons/CurrentGunHandling.h"
#include "game/weapons/Gun.h"
#include "support/TestWorld.h"

namespace vx::game::test {

class GunRackTest : public vx::test::WorldTest {
protected:
    GunRackTest() { Prefs::DeleteAll(); }
    ~GunRackTest() override { Prefs::DeleteAll(); }

    // Which rack entries exist (the launcher at 5 by default) and which carry clip animation.
    std::vector<int> entries{0, 1, 2, 3, 4, 5, 6, 7, 8};
    // When false, the guns get no Animation component, so there is no Reload clip to play.
    bool withClips = true;
    // Called with the rack index and the gun after its default parts are in place, so it has the
    // last word and may even clear the muzzle.
    std::function<void(int, Gun&)> configure;

    // Entries, clips, configure and any stored selection must be set before this call, because the
    // rack is attached at its end.
    void Build() {
        auto level = world->NewDetachedEntity("Level");
        gm = level->AddComponent<GameManager>();
        gm->SetEnabled(false);
        player = world->CreateEntity("mainPlayer", level.get());
        figure = player->AddComponent<Animator>();
        figure->controller = "PlayerFigure";
        Entity* ring = world->CreateEntity("ReloadRing", level.get());
        reloadRing = ring->AddComponent<GunReloadImage>();
        reloadRing->SetEnabled(false);
        gm->mainPlayer = player;
        gm->reloadImage = ring;
        Entity* alarm = world->CreateEntity("enemyAlertSound", level.get());
        alarmSound = alarm->AddComponent<AudioSource>();
        // Keeps the source silent at start, so a playing alarm can only come from the code under
        // test.
        alarmSound->playOnAwake = false;
        alarmSound->clip = AudioClip{"alarm"};

        auto heli = world->NewDetachedEntity("Helicopter");
        route = heli->AddComponent<HelicopterManager>();
        route->SetEnabled(false);
        gm->mainHelicopter = heli.get();

        auto hudRoot = world->NewDetachedEntity("HUD");
        hud = hudRoot->AddComponent<HUD>();
        hud->SetEnabled(false);
        hud->bulletShoot = "bullet";
        hud->granadeShoot = "grenade";
        hud->gunDisplay = "gun";
        hud->launcherDisplay = "launcher";
        hud->shootButton = WithImage("ShootButton", hudRoot.get());
        hud->weaponDisplay = WithImage("WeaponDisplay", hudRoot.get());
        hud->zoomBtn = WithImage("ZoomButton", hudRoot.get());
        hud->cursor1 = world->CreateEntity("cursor1", hudRoot.get());
        hud->cursor2 = world->CreateEntity("cursor2", hudRoot.get());
        hud->cursor3 = world->CreateEntity("cursor3", hudRoot.get());
        Entity* text = world->CreateEntity("Bullets", hudRoot.get());
        text->AddComponent<Text>();
        hud->bulletsText = text;

        auto rackRoot = world->NewDetachedEntity("Guns");
        rack = rackRoot->AddComponent<CurrentGunHandling>();
        for (int i = 0; i < 9; ++i) {
            if (std::find(entries.begin(), entries.end(), i) == entries.end()) {
                // An empty handle holds the place of an absent gun, so that the position in the
                // list stays equal to the gun's number.
                rack->guns.emplace_back();
                continue;
            }
            Entity* g = world->CreateEntity("Gun" + std::to_string(i), rackRoot.get());
            world->CreateEntity("Model", g);
            Entity* muzzle = world->CreateEntity("Muzzle", g);
            // The flash starts hidden; a test that finds it active knows that firing switched it
            // on.
            muzzle->SetActive(false);
            Gun* gun = g->AddComponent<Gun>();
            gun->GunMuzzle = muzzle;
            if (withClips) {
                Animation* clips = g->AddComponent<Animation>();
                clips->clips = {"Idle", "Shoot", "Reload"};
                clips->clip = "Idle";
            }
            if (configure) configure(i, *gun);
            rack->guns.emplace_back(g);
        }
        gmEntity = world->Attach(std::move(level));
        world->Attach(std::move(heli));
        world->Attach(std::move(hudRoot));
        // Has to come before the rack is attached, so that guns looking up these singletons on
        // start find this world's objects.
        GameManager::_instance = gm;
        HUD::_instance = hud;
        HelicopterManager::_instance = route;
        world->Attach(std::move(rackRoot));
    }

    // A fresh world for the next row of a table.
    void Reset() {
        // The old world goes first, so its objects are destroyed before the statics are reset and
        // before a new world exists. Preferences are left alone; a row that needs them empty must
        // clear them itself.
        world.reset();
        Types::ResetStatics();
        Log::ClearLines();
        world = std::make_unique<World>();
    }

    Entity* WithImage(const std::string& name, Entity* parent) {
        Entity* e = world->CreateEntity(name, parent);
        e->AddComponent<Image>();
        return e;
    }

    Gun* GunAt(int i) { return rack->GunAt(i); }
    Gun* Selected() { return rack->SelectedGun(); }
    // Reads what the player sees, which may lag behind the gun's own counters.
    std::string AmmoText() const { return hud->bulletsText->GetComponent<Text>()->text; }
    std::string Sprite(const Handle<Entity>& e) const { return e->GetComponent<Image>()->sprite; }
    bool Shown(const Handle<Entity>& e) const { return e->IsActiveInHierarchy(); }
    int PlayerCode() { return figure->GetInteger("playerCount"); }

    // Plain pointers into objects owned by the world: null before Build, and dangling after Reset
    // until Build runs again.
    GameManager* gm = nullptr;
    Entity* gmEntity = nullptr;
    Entity* player = nullptr;
    Animator* figure = nullptr;
    GunReloadImage* reloadRing = nullptr;
    AudioSource* alarmSound = nullptr;
    HelicopterManager* route = nullptr;
    HUD* hud = nullptr;
    CurrentGunHandling* rack = nullptr;
};

}  // namespace vx::game::test
