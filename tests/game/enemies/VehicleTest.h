#pragma once
// A running level for the armed vehicles: controller, HUD (so hits lower the player's health),
// the main camera's shake, the "tankShoot" report, and muzzles that count what they fire.
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "game/aim/StandIn.h"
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

    // The muzzle type of the soldiers' fire. Until it is built in, a stand-in of that name whose
    // "Shoot" counts; the vehicles reach it by its descriptor either way.
    static const TypeInfo& MuzzleType() {
        const TypeInfo& type = vx::test::PartType("EnemyShoot", {});
        if (!type.FindOperation("Shoot"))
            const_cast<TypeInfo&>(type).operations.push_back({"Shoot", ArgKind::None, [](Component& c, const Arg&) {
                auto& shots = static_cast<vx::test::StandIn&>(c).values["shots"];
                shots = shots.is_number() ? shots.get<int>() + 1 : 1;
            }});
        return type;
    }
    Entity* Muzzle(const std::string& name, Entity* parent) {
        Entity* gun = world->CreateEntity(name, parent);
        const TypeInfo& type = MuzzleType();
        if (type.create) gun->AddComponent(type);
        else gun->AddComponent(std::make_unique<vx::test::StandIn>(type));
        return gun;
    }
    static int Shots(const Entity* gun) {
        for (const auto& c : gun->components())
            if (auto* s = dynamic_cast<const vx::test::StandIn*>(c.get())) {
                auto it = s->values.find("shots");
                return it == s->values.end() ? 0 : it->second.get<int>();
            }
        return 0;
    }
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
};

}  // namespace vx::game::test
