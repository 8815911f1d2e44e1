#pragma once
// A small level built in code: controller, helicopter with rotors and camera, area groups,
// HUD. Tests fill in what they need before Build() attaches it.
#include <vector>

#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/prefs/Prefs.h"
#include "game/level/GameManager.h"
#include "game/level/HUD.h"
#include "game/level/HelicopterManager.h"
#include "game/level/ObjectRotateTo.h"
#include "game/level/Player.h"
#include "game/menus/LevelSelection.h"
#include "support/TestWorld.h"

namespace vx::game::test {

class LevelTest : public vx::test::WorldTest {
protected:
    LevelTest() { Prefs::DeleteAll(); }
    ~LevelTest() override { Prefs::DeleteAll(); }

    // Builds the level with these targets; the controller starts on the first frame.
    void Build(std::vector<int> targets, int areas = 2) {
        auto controller = world->NewDetachedEntity("GameManager");
        gm = controller->AddComponent<GameManager>();
        gm->allTargetsList = std::move(targets);

        auto heli = world->NewDetachedEntity("Helicopter");
        helicopter = heli->AddComponent<HelicopterManager>();
        helicopter->SetEnabled(false);
        fanTop = AddSpinner(*heli, "fanTop");
        fanBehind = AddSpinner(*heli, "fanBehind");
        interior = world->CreateEntity("interior", heli.get());
        interior->SetActive(false);
        rig = world->CreateEntity("Rig", heli.get());
        camera = world->CreateEntity("Camera", rig);
        camera->tag = "MainCamera";
        player = world->CreateEntity("mainPlayer", heli.get());
        player->AddComponent<Animator>()->controller = "PlayerFigure";
        player->AddComponent<Player>();

        auto areaRoot = world->NewDetachedEntity("Areas");
        for (int i = 0; i < areas; ++i) {
            Entity* group = world->CreateEntity("Area" + std::to_string(i + 1), areaRoot.get());
            group->SetActive(false);
            helicopter->totalAreas.emplace_back(group);
        }

        auto hudRoot = world->NewDetachedEntity("HUD");
        hud = hudRoot->AddComponent<HUD>();
        hud->healthBar = world->CreateEntity("HealthBar", hudRoot.get());
        hud->bloodSplatter = world->CreateEntity("Blood", hudRoot.get());
        hud->cursor1 = world->CreateEntity("cursor1", hudRoot.get());
        hud->cursor2 = world->CreateEntity("cursor2", hudRoot.get());
        hud->cursor3 = world->CreateEntity("cursor3", hudRoot.get());
        hudRoot->SetActive(false);

        gm->mainHelicopter = heli.get();
        gm->fanTop = fanTop->entity();
        gm->fanBehind = fanBehind->entity();
        gm->interior = interior;
        gm->mainPlayer = player;
        gm->_hud = hudRoot.get();
        if (beforeAttach) beforeAttach();

        hudEntity = hudRoot.get();
        world->Attach(std::move(controller));
        world->Attach(std::move(heli));
        world->Attach(std::move(areaRoot));
        world->Attach(std::move(hudRoot));
        Frames(1);
    }

    // A kill as the kill reporters make it.
    void Kill() {
        ++GameManager::EnemyCount;
        ++GameManager::enemiesKilled;
        GameManager::_instance->CheckTargets();
    }

    ObjectRotateTo* AddSpinner(Entity& parent, const char* name) {
        Entity* e = world->CreateEntity(name, &parent);
        auto* spin = e->AddComponent<ObjectRotateTo>();
        spin->ySpeed = 900;
        spin->SetEnabled(false);
        return spin;
    }

    std::function<void()> beforeAttach;
    GameManager* gm = nullptr;
    HelicopterManager* helicopter = nullptr;
    HUD* hud = nullptr;
    Entity* hudEntity = nullptr;
    ObjectRotateTo* fanTop = nullptr;
    ObjectRotateTo* fanBehind = nullptr;
    Entity* interior = nullptr;
    Entity* rig = nullptr;
    Entity* camera = nullptr;
    Entity* player = nullptr;
    Animator* animator() const { return player->GetComponent<Animator>(); }
};

}  // namespace vx::game::test
