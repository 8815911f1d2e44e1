#pragma once
#include <vector>

#include "engine/Behaviour.h"
#include "game/core/Refs.h"

namespace vx::game {

// The settings screen's aiming sensitivity: an eight-step slider whose marker sits at `dotPos`.
class Settingsingame : public Behaviour {
    VX_COMPONENT(Settingsingame, Behaviour)
public:
    Handle<Entity> totalMoneyTxt;
    Handle<Entity> dot;
    std::vector<float> dotPos;  // marker x per step
    int indx = 0;

    void OnStart() override;
    void SensisitivityPlus();
    void SensisitivityMinus();
    // Stores the sensitivity of step `indx` and moves the marker there.
    void SwitchSensitivity();

    // "sensitivity" of each step; step 0 is the value before the player chose one.
    static constexpr float kSensitivity[] = {3.0f, 0.1f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
    static constexpr int kFirstVisitStep = 4;

private:
    void MoveMarker();
    int LastStep() const;
    RefCheck ref_;
};

}  // namespace vx::game
