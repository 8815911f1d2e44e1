/*
 * Gives game behaviours their enabling, scheduling and routine calls, passing the real bookkeeping
 * to the World with the behaviour itself as the owner. Routine and operation names are looked up
 * in the type's descriptor. The scheduling and routine calls go through world(), so the behaviour
 * must have joined an entity before they are used.
 */
#include "engine/Behaviour.h"

#include "engine/Entity.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace vx {

VX_DESCRIBE(Behaviour) { t.field("enabled", &Behaviour::enabled_); }

bool Behaviour::IsActiveAndEnabled() const {
    return enabled_ && entity() && entity()->IsActiveInHierarchy();
}

void Behaviour::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before creation or under an inactive entity only the flag changes, with no callback from
    // here.
    if (!entity() || !entity()->IsActiveInHierarchy() || !created_) return;
    if (on && !enableCalled_) {
        // Marked before the callback runs, so a SetEnabled(false) made inside OnEnable finds the
        // flag set and calls OnDisable.
        SetEnableCalled(true);
        OnEnable();
        // A behaviour that has already started is not queued again when re-enabled.
        if (!started_) world().QueueStart(*this);
    } else if (!on && enableCalled_) {
        SetEnableCalled(false);
        OnDisable();
    }
}

void Behaviour::SetStarted() {
    started_ = true;
    world_->RunningChanged(*this);
}

void Behaviour::SetEnableCalled(bool on) {
    enableCalled_ = on;
    world_->RunningChanged(*this);
}

void Behaviour::Schedule(std::string_view operation, float delay) { world().Schedule(*this, operation, delay); }
void Behaviour::ScheduleRepeating(std::string_view operation, float delay, float period) {
    world().Schedule(*this, operation, delay, period);
}
void Behaviour::CancelSchedule(std::string_view operation) { world().CancelSchedule(*this, operation); }
void Behaviour::CancelAllSchedules() { world().CancelAllSchedules(*this); }
bool Behaviour::IsScheduled(std::string_view operation) const { return world().IsScheduled(*this, operation); }

RoutineRef Behaviour::StartRoutine(std::string_view name, const Arg& arg) {
    const RoutineInfo* info = GetType().FindRoutine(name);
    if (!info) {
        world().ReportUnknownOperation(GetType(), name);
        return {};
    }
    return world().StartRoutine(*this, info->start(*this, arg), name);
}

RoutineRef Behaviour::StartRoutine(Routine routine, std::string_view name) {
    return world().StartRoutine(*this, std::move(routine), name);
}

void Behaviour::StopRoutine(std::string_view name) {
    // An empty name means all routines to the world, as StopAllRoutines uses it, so it must not
    // get through here.
    if (!name.empty()) world().StopRoutines(*this, name);
}
void Behaviour::StopAllRoutines() { world().StopRoutines(*this, {}); }

bool Behaviour::Call(std::string_view operation, const Arg& arg) {
    const OperationInfo* op = GetType().FindOperation(operation);
    if (!op) {
        world().ReportUnknownOperation(GetType(), operation);
        return false;
    }
    // The return value tells only that the name was found, not how the operation went.
    op->call(*this, arg);
    return true;
}

}  // namespace vx
