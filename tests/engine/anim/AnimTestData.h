/*
 * Gives animation tests a data folder of their own: the fixture points the global installed data
 * path at its scratch folder, the helpers write controller and clip JSON there, and the destructor
 * puts the old path back. The soldier controller below is shared text that a test has to write out
 * before an animator can use it.
 */
#pragma once
// Animator controllers and clips written as data files into a test's own installed data folder.
#include <string>

#include "engine/Paths.h"
#include "support/ScratchFolder.h"
#include "support/TestWorld.h"

namespace vx::test {

class AnimDataTest : public WorldTest {
protected:
    // The initializer saves the old path before the body replaces it; read afterwards, it would be
    // the scratch path and nothing would be restored.
    AnimDataTest() : installed_(Paths::InstalledDataPath()) { Paths::SetInstalledDataPath(folder.path()); }
    // A destructor body runs before the members are destroyed, so the global path stops naming the
    // scratch folder before `folder` goes away.
    ~AnimDataTest() override { Paths::SetInstalledDataPath(installed_); }

    // Takes the bare name that an Animator's `controller` field uses: "Soldier" is written to
    // animators/Soldier.json. Tests pass the returned path to the validators.
    std::string Controller(const std::string& name, const std::string& json) {
        return folder.Write("animators/" + name + ".json", json);
    }
    std::string Clip(const std::string& name, const std::string& json) {
        return folder.Write("clips/" + name + ".json", json);
    }

    ScratchFolder folder;
    std::string installed_;
};

// A soldier: triggers, an int, a float and a bool; looping and one-pass states.
inline const char* kSoldierController = R"({
  "parameters": [
    {"name": "shoot", "type": "trigger"},
    {"name": "animCount", "type": "int", "default": 0},
    {"name": "speed", "type": "float", "default": 0.5},
    {"name": "dead", "type": "bool"}
  ],
  "defaultState": "Idle",
  "states": [
    {"name": "Walk", "length": 1, "loop": true},
    {"name": "Idle", "length": 1, "loop": true, "clip": "IdlePose"},
    {"name": "Shoot", "length": 0.5},
    {"name": "Reload", "length": 2},
    {"name": "Run", "length": 1, "loop": true, "speed": 2},
    {"name": "Die", "length": 1}
  ],
  "transitions": [
    {"from": "Idle", "to": "Shoot", "conditions": [{"parameter": "shoot"}]},
    {"from": "Shoot", "to": "Idle", "exitTime": 1},
    {"from": "Idle", "to": "Reload", "conditions": [{"parameter": "animCount", "mode": "equals", "value": 2}]},
    {"from": "Reload", "to": "Idle", "conditions": [{"parameter": "animCount", "mode": "notEqual", "value": 2}]},
    {"from": "Idle", "to": "Run", "conditions": [{"parameter": "speed", "mode": "greater", "value": 1}]},
    {"from": "Run", "to": "Idle", "conditions": [{"parameter": "speed", "mode": "less", "value": 1}]},
    {"from": "Walk", "to": "Idle", "exitTime": 0.5, "conditions": [{"parameter": "animCount", "mode": "greater", "value": 0}]},
    {"from": "*", "to": "Die", "conditions": [{"parameter": "dead", "mode": "true"}]}
  ]
})";

}  // namespace vx::test
