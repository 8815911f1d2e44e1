#pragma once
// Game code lives in behaviours. The engine calls the steps below in the order fixed in
// docs/engine.md; every one may be left empty.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace vx {

struct Collision;
class Collider;

class Behaviour : public Component {
    VX_COMPONENT(Behaviour, Component)
public:
    // --- lifecycle ---
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnPhysicsStep() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnGui() {}
    virtual void OnTriggerEntered(Collider& other) {}
    virtual void OnCollisionBegan(const Collision& contact) {}
    virtual void OnDisable() {}
    virtual void OnRemove() {}
    virtual void OnBackground(bool paused) {}
    virtual void OnFocus(bool focused) {}
    virtual void OnQuit() {}

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and its entity active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // --- scheduling by name ---
    void Schedule(std::string_view operation, float delay);
    void ScheduleRepeating(std::string_view operation, float delay, float period);
    void CancelSchedule(std::string_view operation);
    void CancelAllSchedules();
    bool IsScheduled(std::string_view operation) const;

    // --- routines ---
    // Starts the named routine of this behaviour, running it at once up to its first wait.
    RoutineRef StartRoutine(std::string_view name, const Arg& arg = {});
    // Starts a routine given directly; `name` lets StopRoutine find it.
    RoutineRef StartRoutine(Routine routine, std::string_view name = {});
    void StopRoutine(std::string_view name);
    void StopAllRoutines();

    // Calls the named operation of this behaviour now (unknown names log an error once).
    bool Call(std::string_view operation, const Arg& arg = {});

    bool created() const { return created_; }
    bool started() const { return started_; }

    // Kept in the behaviour itself: steps ask for the time many times a frame, and the
    // entity's copy of the link is one more cache line away.
    World& world() const { return *world_; }

private:
    friend class World;
    friend class Entity;
    static constexpr uint32_t kUnlisted = ~0u;

    // Both change only through these, which keep the world's running flag in step.
    void SetStarted();
    void SetEnableCalled(bool on);

    World* world_ = nullptr;            // set as it joins an entity
    RoutineState* routines_ = nullptr;  // its running routines, in start order (owned by the world)
    uint32_t listed_ = kUnlisted;       // its place in the world's behaviour list
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // between OnEnable and OnDisable
    bool startQueued_ = false;
};

}  // namespace vx
