#pragma once
// A running level for the armed vehicles: controller, HUD (so hits lower the player's health),
// the main camera's shake, the "tankShoot" report, and muzzles whose tracers are counted.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/RigidBody.h"
#include "game/enemies/EnemyShoot.h"
#include "game/level/MiniLevel.h"

namespace vx::game::test {

class VehicleTest : public LevelTest {
protected:
    void SetUp() override {
        Build({10}, 1);
        hudEntity->SetActive(true);
        auto report = world->NewDetachedEntity("tankShoot");
        auto* source = report->AddComponent<AudioSource>();
        source->clip.name = "tankShoot";
        source->playOnAwake = false;
        world->Attach(std::move(report));
        Frames(1);
        ASSERT_EQ(HUD::_instance.get(), hud);
        health0 = gm->playerHealth;
    }

    // A muzzle aimed at the player's camera from any distance, launching the game's tracer.
    Entity* Muzzle(const std::string& name, Entity* parent) {
        Entity* gun = world->CreateEntity(name, parent);
        auto* shoot = gun->AddComponent<EnemyShoot>();
        shoot->player = camera;
        shoot->range = 1e6f;
        shoot->projectile = Prefab{"EnemyBullet"};
        muzzles_.emplace_back(gun);
        return gun;
    }
    // Tracers launched by this muzzle so far.
    int Shots(const Entity* gun) const {
        auto it = shots_.find(gun);
        return it == shots_.end() ? 0 : it->second;
    }

    // Every frame goes through here, so that each tracer is counted in the frame it appears.
    void Frames(int n, float fps = 60.0f) {
        for (int i = 0; i < n; ++i) {
            world->StepFrames(1, fps);
            CountTracers();
        }
    }
    void StepSeconds(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }

    Entity* Spot(const std::string& name, Vec3 at, Vec3 euler = Vec3(0)) {
        Entity* e = world->CreateEntity(name);
        e->transform().SetPosition(at);
        e->transform().SetEulerAngles(euler);
        return e;
    }

    float Lost() const { return health0 - gm->playerHealth; }
    int Reports() {
        int n = 0;
        for (const auto& e : world->GetSystem<Audio>().recording()->events())
            n += e.kind == RecordingAudioOutput::Event::Kind::Play && e.start.clip == "tankShoot";
        return n;
    }
    // Frames until `done` holds (at most `seconds`); the game time then.
    template <class F>
    double Until(F&& done, double seconds = 30) {
        const double stop = Now() + seconds;
        while (!done() && Now() < stop) Frames(1);
        return Now();
    }

    float health0 = 100;

private:
    void CountTracers() {
        std::erase_if(seen_, [](const Handle<Entity>& h) { return !h; });
        for (RigidBody* body : world->FindObjectsOfType<RigidBody>()) {
            Entity* tracer = body->entity();
            if (tracer->name != "EnemyBullet(Clone)") continue;
            if (std::any_of(seen_.begin(), seen_.end(), [&](const Handle<Entity>& h) { return h.get() == tracer; })) continue;
            seen_.emplace_back(tracer);
            // A tracer flies straight along its muzzle's forward axis: it belongs to the muzzle
            // whose line of fire it lies on.
            const Entity* owner = nullptr;
            float best = 1e30f;
            for (const auto& m : muzzles_) {
                if (!m) continue;
                const Vec3 d = tracer->transform().position() - m->transform().position();
                const Vec3 forward = m->transform().forward();
                const float off = glm::length(d - forward * glm::dot(d, forward));
                if (glm::dot(d, forward) > 0 && off < best) {
                    best = off;
                    owner = m.get();
                }
            }
            if (owner) ++shots_[owner];
        }
    }

    std::vector<Handle<Entity>> muzzles_;
    std::vector<Handle<Entity>> seen_;
    std::map<const Entity*, int> shots_;
};

}  // namespace vx::game::test
