#pragma once
// A state machine of named states driven by parameters (triggers, ints, floats, bools), from
// an animator controller file. Advanced in the frame's animation step.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/PoseWatch.h"

namespace vx {

class Animator : public Component {
    VX_COMPONENT(Animator, Component)
public:
    std::string controller;  // name of data/animators/<name>.json
    float speed = 1;
    bool enabled = true;
    bool applyPose = true;  // a state whose clip has a file poses the entity's tree

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetInteger(const std::string& name, int value);
    void SetFloat(const std::string& name, float value);
    void SetBool(const std::string& name, bool value);
    int GetInteger(const std::string& name);
    float GetFloat(const std::string& name);
    bool GetBool(const std::string& name);
    bool HasParameter(const std::string& name);
    // Whether the trigger is set and not yet used by a transition.
    bool IsTriggerSet(const std::string& name);

    // The current state's name is `state`.
    bool IsInState(std::string_view state);
    // "" without a controller.
    const std::string& currentState();
    // Passes of the current state: grows by frame time × speed × state speed / length, from 0
    // on entry; keeps growing past 1 in looping and non-looping states alike.
    float normalizedTime();
    // Goes to a state at once, from its start; no transition is needed.
    void Play(const std::string& state);
    // Back to the default state with every parameter at its default.
    void Rebind();

    void Update(float dt);  // the animation step
    void OnActiveChanged(bool active) override;
    void OnDetached() override;

private:
    friend class AnimationSystem;
    struct Value {
        int i = 0;
        float f = 0;
        bool b = false;  // bools and triggers
    };

    const AnimatorController* Ctrl();
    int Param(const std::string& name, AnimatorParameterType type);
    // The parameter's value for a write (null when the name or type is wrong).
    Value* Writable(const std::string& name, AnimatorParameterType type);
    bool Holds(const AnimatorCondition& c) const;
    bool TryTransitions(const std::vector<AnimatorTransition>& list, bool anyState, bool timedOnly);
    void Enter(int state);
    void Advance(double passes);
    [[gnu::noinline]] void WarnStandingStill();
    void ApplyPose();

    // Per state, what the frame's step reads of it, together.
    struct StateData {
        bool loaded = false;     // the binding was given the state's clip
        bool timedFrom = false;  // the state has a transition with an exit time
        ClipBinding binding;
    };

    // What the frame's step reads, side by side after the public fields.
    bool loadTried_ = false;
    bool timedFromAny_ = false;  // an any-state transition has an exit time
    // Entered from outside the animation step: the next step shows the state's start.
    bool enteredThisFrame_ = false;
    // No parameter and no state changed since every transition was last found not to hold: only
    // those with an exit time can hold now, as time moves.
    bool onlyTimeMoved_ = false;
    int state_ = 0;
    double normalizedTime_ = 0;
    std::shared_ptr<const AnimatorController> ctrl_;
    std::vector<StateData> states_;
    PoseWatch poseWatch_;  // the bones the states' clips pose
    std::vector<Value> values_;
    // What the controller was loaded by, and the rest.
    std::string loadedName_;
    std::set<std::string> warned_;
    int listIndex_ = -1;
};

}  // namespace vx
