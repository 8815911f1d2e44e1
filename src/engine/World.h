#pragma once
// The world owns the scene and steps frames. One world exists at a time; game code reaches it
// through its components or World::Current().
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Entity.h"
#include "engine/Time.h"
#include "engine/Codec.h"

namespace vx {

class World;

// Engine services that take part in the frame (physics, tweens, audio, scenes, prefs ...).
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    // Lower runs first within each step.
    virtual int Order() const { return 0; }
    virtual void BeginFrame(World&) {}                 // step 1, after time advanced
    virtual void PhysicsStep(World&, float step) {}    // step 3, after the behaviours' physics steps
    virtual void Animate(World&, float dt) {}          // step 7
    virtual void EndFrame(World&) {}                   // step 10, after due removals
    // A loaded scene's entities were just attached (between frames' steps); systems build what
    // they can at once rather than in the first frames of play.
    virtual void SceneAttached(World&) {}
    virtual void EntityActiveChanged(Entity&, bool active) {}
    virtual void Background(World&, bool paused) {}
    virtual void Quit(World&) {}
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();
    static World& Get();  // Current(), which must exist

    // --- frames ---
    // Runs one whole frame with the given unscaled frame time.
    void Step(float unscaledDeltaTime);
    void StepFrames(int frames, float fps = 60.0f);
    void StepSeconds(double seconds, float fps = 60.0f);
    // True while Step runs (from time advancing to the end-of-frame step).
    bool InFrame() const { return inFrame_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }

    // --- entities ---
    // A new active root (or child of `parent`) in the scene.
    Entity* CreateEntity(std::string name, Entity* parent = nullptr);
    // A tree under construction, outside the scene: no lifecycle runs until it is attached.
    std::unique_ptr<Entity> NewDetachedEntity(std::string name);
    // Puts a detached tree into the scene; creation and enable run for its active part.
    Entity* Attach(std::unique_ptr<Entity> root, Entity* parent = nullptr, int index = -1);

    Entity* Instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation, Entity* parent = nullptr);
    Entity* Instantiate(const Prefab& prefab, Entity* parent = nullptr);
    Entity* Instantiate(const Entity& original, const Vec3& position, const Quat& rotation, Entity* parent = nullptr);
    Entity* Instantiate(const Entity& original, Entity* parent = nullptr);

    void Destroy(Entity* entity, float delay = 0);
    void Destroy(Component* component, float delay = 0);
    // Removes at once, outside the frame (scene unload, tests).
    void DestroyImmediate(Entity* entity);
    // A root kept, with its state, when another scene is loaded.
    void KeepAcrossLoads(Entity* root);
    bool IsPersistent(const Entity* root) const;

    // --- look-ups (scene order, persistent entities first) ---
    Entity* Find(std::string_view name) const;
    // Remembered until the scene's shape or any tag next changes, or an entity with this tag
    // becomes active or inactive in the hierarchy.
    Entity* FindWithTag(std::string_view tag) const;
    std::vector<Entity*> FindAllWithTag(std::string_view tag) const;
    // Names joined by "/" from a scene root; finds inactive entities too.
    Entity* FindPath(std::string_view path) const;
    // Remembered until the scene's shape or activation next changes (see lookupVersion).
    Component* FindComponentOfType(const TypeInfo& type, bool includeInactive = false) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        if constexpr (requires { typename T::Self; T::StaticType(); }) {
            // The type's own record finds the same component (see ComponentCast), remembered.
            if constexpr (std::is_same_v<typename T::Self, T>)
                return static_cast<T*>(FindComponentOfType(T::StaticType(), includeInactive));
        }
        T* found = nullptr;
        ForEachRoot([&](Entity& root) {
            return root.VisitDown(includeInactive, [&](const Entity& e) {
                found = e.GetComponent<T>();
                return found == nullptr;
            });
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachRoot([&](Entity& root) {
            auto part = root.GetComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), part.begin(), part.end());
            return true;
        });
        return out;
    }
    // Roots in scene order, persistent first; `visit` returns false to stop.
    template <class F>
    void ForEachRoot(F&& visit) const {
        for (const auto& r : persistentRoots_)
            if (!visit(*r)) return;
        for (const auto& r : roots_)
            if (!visit(*r)) return;
    }
    const std::vector<std::unique_ptr<Entity>>& sceneRoots() const { return roots_; }
    const std::vector<std::unique_ptr<Entity>>& persistentRoots() const { return persistentRoots_; }
    // Removes every non-persistent root now (disable and removal steps run).
    void ClearScene();
    // A loaded scene's roots were just attached: lets the systems prepare for it (the scene
    // manager calls this; so can code that builds a scene itself).
    void SceneAttached();

    // --- messages ---
    // Calls `operation` on every behaviour of `entity` that has it; no receiver is no error.
    void Send(Entity* entity, std::string_view operation, const Arg& arg = {});

    // --- scheduling (see Behaviour for the per-behaviour form) ---
    void Schedule(Behaviour& b, std::string_view operation, double delay, double period = -1);
    void CancelSchedule(const Behaviour& b, std::string_view operation);
    void CancelAllSchedules(const Behaviour& b);
    bool IsScheduled(const Behaviour& b, std::string_view operation) const;
    size_t PendingScheduleCount() const { return schedule_.size(); }

    // --- routines ---
    RoutineRef StartRoutine(Behaviour& owner, Routine routine, std::string_view name);
    void StopRoutines(Behaviour& owner, std::string_view name);  // empty name: all
    size_t RunningRoutineCount() const;
    void BeginWait(RoutineState& state, WaitKind kind, double seconds);

    // --- application ---
    void SetBackground(bool paused);
    bool InBackground() const { return background_; }
    void Quit();
    bool QuitRequested() const { return quitRequested_; }

    // --- engine systems ---
    template <class T>
    T& GetSystem() {
        auto it = systemIndex_.find(std::type_index(typeid(T)));
        if (it != systemIndex_.end()) return static_cast<T&>(*it->second);
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        AddSystem(std::type_index(typeid(T)), std::move(owned));
        return ref;
    }
    template <class T>
    T* FindSystem() const {
        auto it = systemIndex_.find(std::type_index(typeid(T)));
        return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
    }
    const std::vector<std::unique_ptr<WorldSystem>>& systems() const { return systems_; }

    // Called by entities when structure or activation changes.
    void MarkOrderDirty() {
        orderDirty_ = true;
        ++structureVersion_;
        ++lookupVersion_;
    }
    // Moves on whenever entities are attached, removed or reparented or components added or
    // removed; caches of the scene's shape (UI layout lists) compare it.
    uint64_t structureVersion() const { return structureVersion_; }
    // Moves on with structureVersion and whenever an entity's activity in the hierarchy changes:
    // what look-ups over the active scene answer can only change with it.
    uint64_t lookupVersion() const { return lookupVersion_; }
    void QueueStart(Behaviour& b);
    // A behaviour's started or enable state changed: its steps run from the next visit on.
    void RunningChanged(const Behaviour& b) {
        if (b.listed_ < running_.size() && order_[b.listed_] == &b) running_[b.listed_] = b.started_ && b.enableCalled_;
    }
    void NotifyActiveChanged(Entity& e, bool active);
    // An entity's activity in the hierarchy just changed (before any step hears of it).
    void ActivityChanged(const Entity& e);
    void ReportUnknownOperation(const TypeInfo& type, std::string_view operation) const;

private:
    struct ScheduledCall {
        Handle<Behaviour> target;
        std::string operation;
        double period;  // < 0: once
    };
    struct Removal {
        double due;
        Handle<Object> target;
        bool isEntity;
    };
    struct RoutineEntry {
        std::shared_ptr<RoutineState> state;
        // The routine step need not look at the state before this game time: the end of a
        // wait in seconds; minus infinity for the other waits, infinity once it ended. Most
        // routines wait in seconds, and the step then reads only this list.
        double wakeAt;
    };

    void AddSystem(std::type_index key, std::unique_ptr<WorldSystem> system);
    std::shared_ptr<const std::vector<WorldSystem*>> SystemList() const;
    const std::vector<Behaviour*>& BehaviourOrder();
    // Walks every behaviour in scene order. While it walks, the list is not rebuilt and nothing
    // is removed, so the pointers stay valid; behaviours added meanwhile join next time.
    template <class F>
    void ForEachBehaviour(F&& f) {
        const std::vector<Behaviour*>& order = BehaviourOrder();
        ++iterating_;
        for (size_t i = 0; i < order.size(); ++i) f(*order[i]);
        --iterating_;
    }
    // Runs one step of every started behaviour that is enabled and active in the hierarchy, in
    // scene order. Between its enable and disable steps a behaviour is exactly that; the world
    // keeps that state in running_, beside the list, and each entry names the function to call,
    // so the walk reads a behaviour only when it is to run, and only behaviours whose type has
    // the step are in its list at all.
    void RunStep(int hook) {
        BehaviourOrder();
        const std::vector<StepCall>& list = stepOrder_[hook];
        const uint8_t* running = running_.data();  // not resized while the walk lasts
        ++iterating_;
        const size_t n = list.size();
        for (size_t i = 0; i < n; ++i) {
            // Behaviours lie all over the heap: asking for one a few steps ahead keeps the
            // cost of each flat however many there are.
            if (i + kPrefetchAhead < n) __builtin_prefetch(list[i + kPrefetchAhead].behaviour);
            const StepCall& call = list[i];
            if (running[call.listed]) stepFunctions_[call.function](*call.behaviour);
        }
        --iterating_;
    }
    static constexpr size_t kPrefetchAhead = 8;
    // Indices of stepOrder_ and TypeInfo::stepCalls.
    enum StepIndex { kPhysicsSteps, kFrameSteps, kLateFrameSteps, kGuiSteps, kStepKinds };
    void RunStarts();
    void RunPhysics();
    void RunFrameSteps();
    void RunScheduled();
    void RunRoutines(bool endOfFrame);
    void ResumeRoutine(RoutineState& state);
    static void Unlink(Behaviour& owner, RoutineState& state);  // from the owner's routines
    RoutineEntry* EntryOf(const RoutineState& state);
    void Ended(RoutineState& state);
    void RunRemovals();
    void RemoveEntityNow(Entity* entity);
    void RemoveComponentNow(Component* component);
    bool Due(double due) const;

    Time time_;
    std::vector<std::unique_ptr<Entity>> persistentRoots_;
    std::vector<std::unique_ptr<Entity>> roots_;

    // 16 bytes, so that a walk reads as few lines of the list as it can.
    struct StepCall {
        Behaviour* behaviour;
        uint32_t listed;    // its place in order_ and running_
        uint32_t function;  // in stepFunctions_
    };
    std::vector<Behaviour*> order_;
    std::vector<uint8_t> running_;                 // per entry of order_: its steps run
    std::vector<StepCall> stepOrder_[kStepKinds];  // order_ filtered by step
    // Every step function a list names (one per class and step; a handful per game).
    std::vector<TypeInfo::StepCall> stepFunctions_;
    std::unordered_map<TypeInfo::StepCall, uint32_t> stepFunctionIndex_;
    uint32_t StepFunction(TypeInfo::StepCall f);
    bool orderDirty_ = true;
    uint64_t structureVersion_ = 1;
    uint64_t lookupVersion_ = 1;
    struct TypeLookUp {
        const TypeInfo* type;
        bool includeInactive;
        uint64_t version;
        Handle<Component> found;
    };
    mutable std::vector<TypeLookUp> typeLookUps_;
    struct TagLookUp {
        std::string tag;
        uint64_t version;  // structureVersion_ when found; 0 once an entity with the tag switched
        uint64_t tagVersion;
        Handle<Entity> found;
    };
    mutable std::vector<TagLookUp> tagLookUps_;
    bool startsPending_ = false;  // some behaviour has startQueued_ set

    std::map<std::pair<double, uint64_t>, ScheduledCall> schedule_;
    uint64_t scheduleSeq_ = 0;

    std::vector<RoutineEntry> routines_;  // in start order
    bool endOfFrameWaits_ = false;        // some routine may wait for the end of the frame
    size_t routinesEnded_ = 0;            // entries of routines_ that ended, not yet swept
    std::vector<Removal> removals_;

    std::vector<std::unique_ptr<WorldSystem>> systems_;
    // systems_ in order, for walks
    std::shared_ptr<const std::vector<WorldSystem*>> systemList_ = std::make_shared<std::vector<WorldSystem*>>();
    std::map<std::type_index, WorldSystem*> systemIndex_;
    mutable std::set<std::string> reportedUnknown_;  // "Type.Operation", reported once per world

    bool background_ = false;
    bool quitRequested_ = false;
    bool inFrame_ = false;
    int iterating_ = 0;
    int frameStage_ = 0;

    static World* current_;
    friend class Entity;
};

// Conveniences for game code.
inline World& GetWorld() { return World::Get(); }

}  // namespace vx
