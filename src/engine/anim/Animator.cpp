/*
 * Runs one animator controller per component: it holds the parameter values and the current state,
 * moves that state's time on and poses the entity. The setters, getters and state queries go
 * through Ctrl(), so the controller loads on first use and again once its name has changed. A step
 * in Update advances time, lets at most one transition fire, then applies the pose. The flag
 * onlyTimeMoved_ links the setters to that step: a write clears it, and while it stays set the
 * step tests timed transitions alone.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/Entity.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/anim/AnimationSystem.h"

namespace vx {

VX_DESCRIBE(Animator) {
    t.VX_FIELD(controller).VX_FIELD(speed).VX_FIELD(enabled).VX_FIELD(applyPose)
        .VX_OP(SetTrigger).VX_OP(ResetTrigger).VX_OP(Play).VX_OP(Rebind);
}

namespace {
// Normalised time is a sum of float steps; an exit time within this margin counts as reached.
constexpr double kExitEpsilon = 1e-6;

// Uses the same words as the type field of a controller file. Param also builds its warn-once key
// from them.
const char* TypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Trigger: return "trigger";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Bool: return "bool";
    }
    return "?";
}
}  // namespace

// Loads on demand and returns null when there is no usable controller. A failed load is remembered
// too, so it is not tried again until the name changes.
const AnimatorController* Animator::Ctrl() {
    if (loadTried_ && loadedName_ == controller) return ctrl_.get();
    // Both must be set before the Rebind below, which calls Ctrl again whenever they do not match
    // the wanted name.
    loadTried_ = true;
    loadedName_ = controller;
    ctrl_.reset();
    if (!controller.empty()) ctrl_ = world().GetSystem<AnimationSystem>().Controller(controller);
    // Drops the clip bindings along with the old states; ApplyPose binds the new ones as they are
    // first shown.
    states_.clear();
    timedFromAny_ = false;
    if (ctrl_) {
        states_.resize(ctrl_->states.size());
        auto timed = [](const std::vector<AnimatorTransition>& list) {
            return std::any_of(list.begin(), list.end(), [](const AnimatorTransition& t) { return t.hasExitTime; });
        };
        // Worked out once per load, so a step in which only time moved can skip whole transition
        // lists with no exit time in them.
        for (size_t i = 0; i < states_.size(); ++i) states_[i].timedFrom = timed(ctrl_->states[i].transitions);
        timedFromAny_ = timed(ctrl_->anyState);
    }
    Rebind();
    return ctrl_.get();
}

// Refills values_ in the order of the controller's parameters, so one index serves both lists.
// Triggers that were set but not used are lost.
void Animator::Rebind() {
    const AnimatorController* c = ctrl_.get();
    if (!loadTried_ || loadedName_ != controller) c = Ctrl();  // Ctrl calls back here once loaded
    values_.clear();
    state_ = 0;
    normalizedTime_ = 0;
    // Makes the next step show time 0 instead of moving past it at once.
    enteredThisFrame_ = true;
    onlyTimeMoved_ = false;
    if (!c) return;
    for (const AnimatorParameter& p : c->parameters) values_.push_back({p.defaultInt, p.defaultFloat, p.defaultBool});
    state_ = c->states.empty() ? 0 : c->defaultState;
}

// Gives the index into values_, or -1 when there is no controller, no such parameter or a
// different type. Each kind of failure has its own key in warned_, so a call repeated every frame
// logs once. The keys outlive a change of controller.
int Animator::Param(const std::string& name, AnimatorParameterType type) {
    const AnimatorController* c = Ctrl();
    if (!c) {
        if (warned_.insert("").second)
            Log::Warning("Animator on '{}' has no controller{}", entity()->Path(),
                         controller.empty() ? std::string() : " ('" + controller + "' did not load)");
        return -1;
    }
    const int i = c->FindParameter(name);
    if (i < 0) {
        if (warned_.insert(name).second)
            Log::Warning("Animator on '{}': parameter '{}' does not exist in '{}'", entity()->Path(), name, c->name);
        return -1;
    }
    if (c->parameters[i].type != type) {
        if (warned_.insert(name + "#" + TypeName(type)).second)
            Log::Warning("Animator on '{}': parameter '{}' is a {}, not a {}", entity()->Path(), name,
                         TypeName(c->parameters[i].type), TypeName(type));
        return -1;
    }
    return i;
}

Animator::Value* Animator::Writable(const std::string& name, AnimatorParameterType type) {
    const int i = Param(name, type);
    if (i < 0) return nullptr;
    // Cleared even when the value written equals the old one. Without this, transitions that have
    // only conditions would stay untested after the write.
    onlyTimeMoved_ = false;
    return &values_[i];
}

void Animator::SetTrigger(const std::string& name) {
    if (Value* v = Writable(name, AnimatorParameterType::Trigger)) v->b = true;
}
void Animator::ResetTrigger(const std::string& name) {
    if (Value* v = Writable(name, AnimatorParameterType::Trigger)) v->b = false;
}
void Animator::SetInteger(const std::string& name, int value) {
    if (Value* v = Writable(name, AnimatorParameterType::Int)) v->i = value;
}
void Animator::SetFloat(const std::string& name, float value) {
    // Tested before the name is looked up. This warning does not go through warned_, so it repeats
    // with each bad call.
    if (!std::isfinite(value)) {
        Log::Warning("Animator on '{}': parameter '{}' ignores a value that is not finite", entity()->Path(), name);
        return;
    }
    if (Value* v = Writable(name, AnimatorParameterType::Float)) v->f = value;
}
void Animator::SetBool(const std::string& name, bool value) {
    if (Value* v = Writable(name, AnimatorParameterType::Bool)) v->b = value;
}
int Animator::GetInteger(const std::string& name) {
    const int i = Param(name, AnimatorParameterType::Int);
    return i >= 0 ? values_[i].i : 0;
}
float Animator::GetFloat(const std::string& name) {
    const int i = Param(name, AnimatorParameterType::Float);
    return i >= 0 ? values_[i].f : 0.0f;
}
bool Animator::GetBool(const std::string& name) {
    const int i = Param(name, AnimatorParameterType::Bool);
    return i >= 0 && values_[i].b;
}
bool Animator::IsTriggerSet(const std::string& name) {
    const int i = Param(name, AnimatorParameterType::Trigger);
    return i >= 0 && values_[i].b;
}
bool Animator::HasParameter(const std::string& name) {
    const AnimatorController* c = Ctrl();
    return c && c->FindParameter(name) >= 0;
}

bool Animator::IsInState(std::string_view state) {
    // state_ can index the list whenever it is not empty, since Rebind, Play and transitions only
    // store indices of this controller's states.
    const AnimatorController* c = Ctrl();
    return c && !c->states.empty() && c->states[state_].name == state;
}

const std::string& Animator::currentState() {
    // Static because the caller gets a reference, which must outlive this call.
    static const std::string kNone;
    const AnimatorController* c = Ctrl();
    return c && !c->states.empty() ? c->states[state_].name : kNone;
}

float Animator::normalizedTime() {
    // Called for its effect: after a change of controller the time is reset before it is read.
    Ctrl();
    return static_cast<float>(normalizedTime_);
}

void Animator::Play(const std::string& state) {
    const AnimatorController* c = Ctrl();
    if (!c) return;
    const int i = c->FindState(state);
    if (i < 0) {
        if (warned_.insert("state:" + state).second)
            Log::Warning("Animator on '{}': no state '{}' in '{}'", entity()->Path(), state, c->name);
        return;
    }
    // Restarts the state even if it is already the current one. Parameters and set triggers stay
    // as they are.
    Enter(i);
    enteredThisFrame_ = true;
}

// Shared by Play and by transitions fired in the step. It leaves enteredThisFrame_ alone, so a
// state entered by a transition moves on in the very next step.
void Animator::Enter(int state) {
    state_ = state;
    normalizedTime_ = 0;
    onlyTimeMoved_ = false;
}

bool Animator::Holds(const AnimatorCondition& cond) const {
    const Value& v = values_[cond.parameter];
    const AnimatorParameterType type = ctrl_->parameters[cond.parameter].type;
    // A double holds every int exactly, so large ints compare without rounding. Bools and triggers
    // do not use x.
    const double x = type == AnimatorParameterType::Int ? static_cast<double>(v.i) : static_cast<double>(v.f);
    switch (cond.mode) {
        case AnimatorConditionMode::Trigger:
        case AnimatorConditionMode::True: return v.b;
        case AnimatorConditionMode::False: return !v.b;
        case AnimatorConditionMode::Greater: return x > cond.value;
        case AnimatorConditionMode::Less: return x < cond.value;
        case AnimatorConditionMode::Equals: return x == cond.value;
        case AnimatorConditionMode::NotEqual: return x != cond.value;
    }
    return false;
}

// Takes the first transition in the list that may fire and whose conditions all hold, so file
// order is priority.
bool Animator::TryTransitions(const std::vector<AnimatorTransition>& list, bool anyState, bool timedOnly) {
    for (const AnimatorTransition& t : list) {
        if (timedOnly && !t.hasExitTime) continue;
        // Without this an any-state transition whose conditions stay true would restart its own
        // target at every step.
        if (anyState && t.to == state_ && !t.toSelf) continue;
        // Compares the total passes, not the place within the loop: with an exit time of 0.9, a
        // looping state at 2.3 passes this test.
        if (t.hasExitTime && normalizedTime_ + kExitEpsilon < t.exitTime) continue;
        bool holds = true;
        for (const AnimatorCondition& c : t.conditions) holds = holds && Holds(c);
        if (!holds) continue;
        // The transition uses up the triggers it tested.
        for (const AnimatorCondition& c : t.conditions)
            if (c.mode == AnimatorConditionMode::Trigger) values_[c.parameter].b = false;
        // Time beyond the exit time is not carried over; the new state starts at 0.
        Enter(t.to);
        return true;
    }
    return false;
}

void Animator::WarnStandingStill() {
    if (warned_.insert("(speed)").second)
        Log::Warning("Animator on '{}': speed {} gives no finite time; the state's time stands still",
                     entity()->Path(), speed);
}

void Animator::Advance(double passes) {
    // Must come before the sum: once NaN got into normalizedTime_, clamp would let it through and
    // it would stay there.
    if (!std::isfinite(passes)) [[unlikely]] {
        WarnStandingStill();
        return;
    }
    // Past this the float normalizedTime() could no longer tell passes apart anyway.
    constexpr double kMaxPasses = 1e9;
    normalizedTime_ = std::clamp(normalizedTime_ + passes, -kMaxPasses, kMaxPasses);
}

void Animator::Update(float dt) {
    const AnimatorController* c = Ctrl();
    if (!enabled || !c || c->states.empty()) return;
    // With a zero dt no time passes and no transition is tried, but the pose below is still
    // applied.
    if (dt > 0) {
        const AnimatorState& s = c->states[state_];
        // Counts passes, not seconds: dt 0.02 at speed 1, state speed 2 and length 0.5 adds 0.02 ×
        // 2 / 0.5 = 0.08.
        if (!enteredThisFrame_) Advance(static_cast<double>(dt) * speed * s.speed / s.length);
        enteredThisFrame_ = false;
        // One transition a frame: the current state's own, in file order, then any-state ones.
        // Those without an exit time that did not hold last frame still do not while their
        // parameters and the state stay as they were.
        const bool timedOnly = onlyTimeMoved_;
        const bool fired = ((!timedOnly || states_[state_].timedFrom) && TryTransitions(s.transitions, false, timedOnly)) ||
                           ((!timedOnly || timedFromAny_) && TryTransitions(c->anyState, true, timedOnly));
        // After a transition the flag stays cleared by Enter, so the new state's transitions are
        // all tested in the next step.
        if (!fired) onlyTimeMoved_ = true;
    }
    if (applyPose) ApplyPose();
}

// Needs a loaded controller with at least one state, which Update checks first.
void Animator::ApplyPose() {
    const AnimatorState& s = ctrl_->states[state_];
    if (s.clip.empty()) return;
    StateData& data = states_[state_];
    if (!data.loaded) {
        // Set before the lookup, so a clip without a file is looked up only once per load.
        data.loaded = true;
        data.binding.Bind(world().GetSystem<AnimationSystem>().Clip(s.clip, false));
    }
    ClipBinding& b = data.binding;
    if (!b.clip()) return;
    // A looping state at 2.25 passes shows 0.25; a non-looping one at 1.4 holds its end at 1.
    const double pass = s.loop ? normalizedTime_ - std::floor(normalizedTime_) : std::min(normalizedTime_, 1.0);
    // Scales by the clip's own length, so the clip is stretched to the state's: a 1 s clip in a 2
    // s state is at 0.5 s after one second at speed 1.
    b.Apply(*entity(), static_cast<float>(pass) * b.clip()->length, &poseWatch_);
}

// A Play or parameter write made while inactive does not survive activation once the controller
// has been loaded, as Rebind resets both.
void Animator::OnActiveChanged(bool active) {
    if (active) {
        // Like a fresh start: default state, default parameters.
        if (loadTried_) Rebind();
        world().GetSystem<AnimationSystem>().Add(*this);
    } else if (AnimationSystem* system = world().FindSystem<AnimationSystem>()) {
        system->Remove(*this);
    }
}

void Animator::OnDetached() {
    poseWatch_.Release();  // while the figure is still whole
    if (AnimationSystem* system = world().FindSystem<AnimationSystem>()) system->Remove(*this);
}

}  // namespace vx
