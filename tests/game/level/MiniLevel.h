/*
 * Provides the fixture that level tests derive from, with a whole playable level wired together in
 * memory instead of loaded from a scene file. Build() creates each root detached, fills in the
 * references between the parts, gives the test a last chance to change them through beforeAttach,
 * and only then hands the roots to the world and runs one frame. Members such as gm, helicopter
 * and hud are null before Build() and afterwards point to objects the world owns. A test that
 * needs a named active scene calls EnterScene() first, and Kill() then drives the controller's
 * target check.
 */
#pragma once
// A small level built in code: controller, helicopter with rotors and camera, area groups,
// HUD. Tests fill in what they need before Build() attaches it.
#include <vector>

#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "game/aim/CamZoom.h"
#include "game/aim/CameraShakeNew.h"
#include "game/aim/RotationController.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/prefs/Prefs.h"
#include "game/level/GameManager.h"
#include "game/level/HUD.h"
#include "game/level/HelicopterManager.h"
#include "game/level/ObjectRotateTo.h"
#include "game/level/Player.h"
#include "game/menus/LevelSelection.h"
#include "engine/scene/SceneManager.h"
#include "game/level/TextTyper.h"
#include "support/SceneTestWorld.h"
#include "support/TestWorld.h"

namespace vx::game::test {

class LevelTest : public vx::test::WorldTest {
protected:
    // Preferences outlive a single test, so they are wiped on both sides: before, against
    // leftovers of earlier tests, and after, so that nothing leaks into later ones.
    LevelTest() { Prefs::DeleteAll(); }
    ~LevelTest() override { Prefs::DeleteAll(); }

    // Builds the level with these targets; the controller starts on the first frame.
    void Build(std::vector<int> targets, int areas = 2) {
        auto controller = world->NewDetachedEntity("GameManager");
        gm = controller->AddComponent<GameManager>();
        // The number of areas is a separate argument and is not derived from the targets:
        // Build({1}) gives one target but two areas.
        gm->allTargetsList = std::move(targets);

        auto heli = world->NewDetachedEntity("Helicopter");
        helicopter = heli->AddComponent<HelicopterManager>();
        // The helicopter starts switched off, so a test can read its enabled state as the sign
        // that the controller has started a flight.
        helicopter->SetEnabled(false);
        fanTop = AddSpinner(*heli, "fanTop");
        fanBehind = AddSpinner(*heli, "fanBehind");
        interior = world->CreateEntity("interior", heli.get());
        interior->SetActive(false);
        rig = world->CreateEntity("Rig", heli.get());
        aim = rig->AddComponent<RotationController>();
        camera = world->CreateEntity("Camera", rig);
        camera->tag = "MainCamera";
        camera->AddComponent<Camera>();
        zoom = camera->AddComponent<CamZoom>();
        shake = camera->AddComponent<CameraShakeNew>();
        player = world->CreateEntity("mainPlayer", heli.get());
        player->AddComponent<Animator>()->controller = "PlayerFigure";
        player->AddComponent<Player>();

        auto areaRoot = world->NewDetachedEntity("Areas");
        for (int i = 0; i < areas; ++i) {
            Entity* group = world->CreateEntity("Area" + std::to_string(i + 1), areaRoot.get());
            // Groups begin hidden, so a group found active later must have been switched on by the
            // code under test.
            group->SetActive(false);
            helicopter->totalAreas.emplace_back(group);
        }

        auto hudRoot = world->NewDetachedEntity("HUD");
        hudRoot->AddComponent<Canvas>();
        hud = hudRoot->AddComponent<HUD>();
        hud->healthBar = WithImage(world->CreateEntity("HealthBar", hudRoot.get()));
        hud->bloodSplatter = WithImage(world->CreateEntity("Blood", hudRoot.get()));
        hud->shootButton = WithImage(world->CreateEntity("ShootButton", hudRoot.get()));
        hud->zoomBtn = WithImage(world->CreateEntity("ZoomButton", hudRoot.get()));
        hud->gunChangeButton = WithImage(world->CreateEntity("GunChangeButton", hudRoot.get()));
        hud->cursor1 = world->CreateEntity("cursor1", hudRoot.get());
        hud->cursor2 = world->CreateEntity("cursor2", hudRoot.get());
        hud->cursor3 = world->CreateEntity("cursor3", hudRoot.get());
        // The HUD also starts hidden; a test that needs it visible activates hudEntity after
        // Build().
        hudRoot->SetActive(false);

        auto intro = world->NewDetachedEntity("Intro");
        introPage = world->CreateEntity("levelIntroObjects", intro.get());
        introImage = WithImage(world->CreateEntity("IntroImage", introPage));
        // Has to exist before the Typed() calls below, because Typed() copies this pointer into
        // the typer it creates.
        continueButton = world->CreateEntity("ContinueGameBtn", introPage);
        Entity* name = Typed(world->CreateEntity("levelName", introPage), "The Name:");
        Entity* text = Typed(world->CreateEntity("introText", introPage), "Scene intro.");
        introPage2 = world->CreateEntity("levelIntroObjects2", intro.get());
        introPage2->SetActive(false);
        continueButton2 = world->CreateEntity("ContinueBtn2", introPage2);
        continueButton2->SetActive(false);
        Entity* text2 = Typed(world->CreateEntity("introText2", introPage2), "Second page.");
        // Typed() has just linked this typer to the first page's button, so the link is replaced
        // with the button of its own page.
        text2->GetComponent<TextTyper>()->ContinueGameBtn = continueButton2;
        popup4 = world->CreateEntity("level4Popup", intro.get());
        popup4->transform().SetLocalPosition(Vec3(-1500, 0, 0));
        popup4->SetActive(false);
        level3Help = world->CreateEntity("level3HelpObjects", intro.get());
        level3Help->SetActive(false);
        gm->levelIntroImage = introImage;
        gm->level3HelpObjects = level3Help;
        gm->levelIntroObjects = introPage;
        gm->levelNameText = name;
        gm->levelIntroText = text;
        gm->ContinueGameBtn = continueButton;
        gm->levelIntroObjects2 = introPage2;
        gm->levelIntroText2 = text2;
        gm->level4Popup = popup4;

        gm->mainHelicopter = heli.get();
        gm->fanTop = fanTop->entity();
        gm->fanBehind = fanBehind->entity();
        gm->interior = interior;
        gm->mainPlayer = player;
        gm->_hud = hudRoot.get();
        // Runs when all references are set but nothing is attached yet, so a test can still swap
        // or clear a part before the controller starts.
        if (beforeAttach) beforeAttach();

        // Kept now because hudRoot is given away by the move a few lines below.
        hudEntity = hudRoot.get();
        // The moves pass ownership to the world, and the local variables must not be used after
        // them.
        world->Attach(std::move(controller));
        world->Attach(std::move(heli));
        world->Attach(std::move(areaRoot));
        world->Attach(std::move(hudRoot));
        world->Attach(std::move(intro));
        // Lets the attached components start, so tests find a running level when Build() returns.
        Frames(1);
    }

    // A kill as the kill reporters make it.
    void Kill() {
        // Both counters go up before the check, since the check has to see the new kill. With a
        // target of 1, a single call meets it. Needs a living controller, so call it only after
        // Build().
        ++GameManager::EnemyCount;
        ++GameManager::enemiesKilled;
        GameManager::_instance->CheckTargets();
    }

    // Returns its argument so that creating an object and giving it an image fit into one
    // expression.
    Entity* WithImage(Entity* e) {
        e->AddComponent<Image>();
        return e;
    }
    // This and the two text and colour readers below dereference what they find, so the object
    // must already carry the component.
    Image* ImageOf(const Handle<Entity>& e) const { return e->GetComponent<Image>(); }
    static float Alpha(const Handle<Entity>& e) { return e->GetComponent<Image>()->color.a; }
    // A text that its typer types; the typer waits, disabled, until the controller enables it.
    Entity* Typed(Entity* e, const char* text) {
        e->AddComponent<Text>()->text = text;
        auto* typer = e->AddComponent<TextTyper>();
        typer->ContinueGameBtn = continueButton;
        typer->SetEnabled(false);
        return e;
    }
    static std::string TextOf(const Handle<Entity>& e) { return e->GetComponent<Text>()->text; }

    ObjectRotateTo* AddSpinner(Entity& parent, const char* name) {
        Entity* e = world->CreateEntity(name, &parent);
        auto* spin = e->AddComponent<ObjectRotateTo>();
        spin->ySpeed = 900;
        // Left off so that a test can tell whether the controller turned the rotor on.
        spin->SetEnabled(false);
        return spin;
    }

    // Makes `name` the active scene (an empty scene file), as if the level were that scene.
    void EnterScene(const std::string& name) {
        // Call it before Build(), because loading a scene replaces what the world holds.
        const std::string path = scratch.Write("scenes/" + name + ".json", R"({"entities": []})");
        // ASSERT leaves only this helper; on failure the calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(world->GetSystem<SceneManager>().LoadSceneNow(path));
    }

    vx::test::TempDir scratch;
    // Empty by default; Build() calls it only if a test has set it.
    std::function<void()> beforeAttach;
    // Observing pointers only: they are filled by Build() and become invalid once a scene load
    // removes the level.
    Entity* introPage = nullptr;
    Entity* introPage2 = nullptr;
    Entity* popup4 = nullptr;
    Entity* continueButton = nullptr;
    Entity* continueButton2 = nullptr;
    Entity* introImage = nullptr;
    Entity* level3Help = nullptr;
    GameManager* gm = nullptr;
    HelicopterManager* helicopter = nullptr;
    HUD* hud = nullptr;
    Entity* hudEntity = nullptr;
    ObjectRotateTo* fanTop = nullptr;
    ObjectRotateTo* fanBehind = nullptr;
    Entity* interior = nullptr;
    Entity* rig = nullptr;
    Entity* camera = nullptr;
    RotationController* aim = nullptr;
    CamZoom* zoom = nullptr;
    CameraShakeNew* shake = nullptr;
    Entity* player = nullptr;
    Animator* animator() const { return player->GetComponent<Animator>(); }
};

}  // namespace vx::game::test
