#pragma once
// A behaviour with one field of every kind scene files and scripts handle, and a journal of
// its lifecycle steps.
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Reflection.h"

namespace vx::test {

struct ProbeStats {
    VX_RECORD(ProbeStats)
    int level = 0;
    std::string title;
    Handle<Entity> owner;
};

class SceneProbe : public Behaviour {
    VX_COMPONENT(SceneProbe, Behaviour)
public:
    int hp = 100;
    float speed = 1;
    std::string label;
    Vec3 offset{0};
    Color tint;
    std::vector<int> list;
    Handle<Entity> target;
    Handle<SceneProbe> peer;
    std::vector<Handle<Entity>> group;
    Prefab spawn;
    ProbeStats stats;

    static int counter;
    // "<label>.<step>" for every lifecycle step of every probe.
    static std::vector<std::string> journal;

    void Hit(int amount) { hp -= amount; }
    void Heal() { hp = 100; }
    void Rename(std::string text) { label = std::move(text); }
    void Spawn();
    void GoTo(std::string scene);

    void OnCreate() override { journal.push_back(label + ".create"); }
    void OnEnable() override { journal.push_back(label + ".enable"); }
    void OnStart() override { journal.push_back(label + ".start"); }
    void OnDisable() override { journal.push_back(label + ".disable"); }
    void OnRemove() override { journal.push_back(label + ".remove"); }
};

}  // namespace vx::test
