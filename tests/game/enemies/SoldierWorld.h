#pragma once
// A small battlefield for soldier tests: the level controller's statics and HUD, a player to
// aim at, the fire-sound objects, and soldiers built like the templates (root with the kind,
// the aim pose on a spine, a muzzle, an animator). Every hurt the HUD takes is recorded with its
// game time, and every animator trigger a soldier fires, per frame.
#include <map>
#include <string>
#include <vector>

#include "engine/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "game/enemies/BodyRotateSegmentEnemy.h"
#include "game/enemies/EnemyShoot.h"
#include "game/level/GameManager.h"
#include "game/level/HUD.h"
#include "support/TestWorld.h"

namespace vx::game::test {

struct HurtRecord {
    double t;
    float value;
};

class SoldierTest : public vx::test::WorldTest {
public:  // table cases build their soldiers through a reference to the fixture
    using WorldTest::world;

    static constexpr float kStartHealth = 100000;
    inline static const std::vector<std::string> kTriggers = {"walk", "idle", "run", "shootIdle",
                                                              "shoot", "hide", "reload", "hurt"};

    SoldierTest() {
        Prefs::DeleteAll();
        // Parameters only and no transitions: triggers stay set until the test reads them.
        Json controller = {{"parameters", Json::array()}, {"states", {{{"name", "Any"}}}}};
        for (const std::string& t : kTriggers) controller["parameters"].push_back({{"name", t}, {"type", "trigger"}});
        controller["parameters"].push_back({{"name", "animCount"}, {"type", "int"}, {"default", -1}});
        std::vector<std::string> errors;
        world->GetSystem<AnimationSystem>().AddController(
            "SoldierSpy", AnimatorController::FromJson(controller, "SoldierSpy", "test", errors));

        Entity* level = world->CreateEntity("GameManager");
        level->SetActive(false);  // only its fields: no intro, no level set-up
        gm = level->AddComponent<GameManager>();
        gm->playerHealth = kStartHealth;
        GameManager::_instance = gm;
        GameManager::PlayerHurtValueForEnemies = 3;

        Entity* hudRoot = world->CreateEntity("HUD");
        hud = hudRoot->AddComponent<HUD>();
        hud->healthBar = world->CreateEntity("HealthBar", hudRoot);
        hud->healthBar->AddComponent<Image>();
        hud->bloodSplatter = world->CreateEntity("Blood", hudRoot);
        hud->bloodSplatter->AddComponent<Image>();

        player = world->CreateEntity("Player");
        player->transform().SetPosition({0, 20, -20});
        for (const char* name : {"enemyFire1", "enemyFire2"})
            world->CreateEntity(name)->AddComponent<AudioSource>()->clip = AudioClip{"gunfire"};
    }
    ~SoldierTest() override { Prefs::DeleteAll(); }

    // A soldier of kind T at `at`, built but not yet in the scene until Attach.
    template <class T>
    T* Make(const std::string& name, const Vec3& at = {0, 0, 0}, Entity* parent = nullptr) {
        auto root = world->NewDetachedEntity(name);
        root->transform().SetPosition(at);
        Entity* spine = world->CreateEntity("Spine", root.get());
        Entity* muzzle = world->CreateEntity("Muzzle", spine);
        muzzle->transform().SetLocalPosition({0, 1.4f, 0.6f});
        auto* shoot = muzzle->AddComponent<EnemyShoot>();
        shoot->player = player;
        shoot->projectile = Prefab{"EnemyBullet"};
        root->AddComponent<Animator>()->controller = "SoldierSpy";
        root->template AddComponent<T>();
        auto* pose = root->AddComponent<BodyRotateSegmentEnemy>();
        pose->rotateSegment = spine;
        pose->segmentRotateDegree = 10;
        pose->SetEnabled(false);
        Entity* attached = world->Attach(std::move(root), parent);
        soldiers_.emplace_back(attached);
        return attached->GetComponent<T>();
    }

    Entity* Post(const std::string& name, const Vec3& at, float yDegrees = 0) {
        Entity* e = world->CreateEntity(name);
        e->transform().SetPosition(at);
        e->transform().SetEulerAngles({0, yDegrees, 0});
        return e;
    }

    // Steps frames at 60 fps, recording hurts and triggers.
    void Run(double seconds) {
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            const float before = gm->playerHealth;
            world->StepFrames(1, 60.0f);
            if (gm->playerHealth != before) hurts.push_back({Now(), before - gm->playerHealth});
            for (const Handle<Entity>& h : soldiers_) {
                Entity* s = h.get();
                if (!s) continue;
                Animator* a = s->GetComponent<Animator>();
                if (!a) continue;
                for (const std::string& t : kTriggers)
                    if (a->IsTriggerSet(t)) {
                        triggers[s->name].push_back({Now(), t});
                        a->ResetTrigger(t);
                    }
            }
        }
    }

    // The triggers a soldier fired, in order, since the last call.
    std::vector<std::string> TakeTriggers(const std::string& soldier) {
        std::vector<std::string> out;
        for (const auto& [t, name] : triggers[soldier]) out.push_back(name);
        triggers[soldier].clear();
        return out;
    }
    int Count(const std::string& soldier, const std::string& trigger) const {
        auto it = triggers.find(soldier);
        int n = 0;
        if (it != triggers.end())
            for (const auto& [t, name] : it->second) n += name == trigger;
        return n;
    }
    size_t Projectiles() const { return world->FindObjectsOfType<RigidBody>().size(); }

    GameManager* gm = nullptr;
    HUD* hud = nullptr;
    Entity* player = nullptr;
    std::vector<HurtRecord> hurts;
    std::map<std::string, std::vector<std::pair<double, std::string>>> triggers;

private:
    std::vector<Handle<Entity>> soldiers_;
};

}  // namespace vx::game::test
