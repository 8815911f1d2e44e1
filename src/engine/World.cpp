#include "engine/World.h"

#include <algorithm>
#include <limits>
#include <set>
#include <stdexcept>

#include "engine/Log.h"

namespace vx {

World* World::current_ = nullptr;

namespace {
// Game time is a sum of float steps; a due time within this margin counts as reached, so a
// call due at 1 s runs in the 60th frame at 60 fps despite rounding.
constexpr double kTimeEpsilon = 1e-6;
constexpr double kNever = std::numeric_limits<double>::infinity();
}  // namespace

World::World() {
    if (current_) Log::Warning("a second World was created; the newest one is current");
    current_ = this;
    Log::SetClock(0, 0);
}

World::~World() {
    // Scene first (its behaviours may still talk to systems), then the systems.
    for (auto* list : {&roots_, &persistentRoots_}) {
        while (!list->empty()) DestroyImmediate(list->back().get());
    }
    routines_.clear();
    schedule_.clear();
    while (!systems_.empty()) systems_.pop_back();
    if (current_ == this) current_ = nullptr;
}

World* World::Current() { return current_; }

World& World::Get() {
    if (!current_) throw std::logic_error("no World exists");
    return *current_;
}

bool World::Due(double due) const { return time_.time + kTimeEpsilon >= due; }

// ---------------------------------------------------------------- frame

void World::Step(float unscaledDeltaTime) {
    inFrame_ = true;
    // 1. time and input
    time_.unscaledDeltaTime = std::max(0.0f, unscaledDeltaTime);
    time_.timeScale = std::max(0.0f, time_.timeScale);
    time_.deltaTime = std::min(time_.unscaledDeltaTime, Time::kMaxFrameTime) * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += time_.unscaledDeltaTime;
    ++time_.frameCount;
    Log::SetClock(time_.frameCount, time_.time);
    frameStage_ = 1;
    auto systems = SystemList();
    for (WorldSystem* s : *systems) s->BeginFrame(*this);

    frameStage_ = 2;
    RunStarts();
    frameStage_ = 3;
    RunPhysics();
    frameStage_ = 4;
    RunFrameSteps();
    frameStage_ = 5;
    RunScheduled();
    frameStage_ = 6;
    RunRoutines(false);
    frameStage_ = 7;
    systems = SystemList();
    for (WorldSystem* s : *systems) s->Animate(*this, time_.deltaTime);
    frameStage_ = 8;
    RunStep(kLateFrameSteps);
    frameStage_ = 9;
    RunStep(kGuiSteps);
    frameStage_ = 10;
    RunRoutines(true);
    RunRemovals();
    systems = SystemList();
    for (WorldSystem* s : *systems) s->EndFrame(*this);
    frameStage_ = 0;
    inFrame_ = false;
}

void World::StepFrames(int frames, float fps) {
    for (int i = 0; i < frames && !quitRequested_; ++i) Step(1.0f / fps);
}

void World::StepSeconds(double seconds, float fps) {
    const long frames = static_cast<long>(seconds * fps + 0.5);
    for (long i = 0; i < frames && !quitRequested_; ++i) Step(1.0f / fps);
}

namespace {
// Steps of a behaviour whose class is not the one its type record describes (a subclass without
// a descriptor of its own): reached through the virtual table.
constexpr TypeInfo::StepCall kVirtualSteps[] = {
    [](Behaviour& b) { b.OnPhysicsStep(); },
    [](Behaviour& b) { b.OnFrame(); },
    [](Behaviour& b) { b.OnLateFrame(); },
    [](Behaviour& b) { b.OnGui(); },
};
}  // namespace

const std::vector<Behaviour*>& World::BehaviourOrder() {
    if (!orderDirty_ || iterating_ > 0) return order_;
    order_.clear();
    running_.clear();
    for (auto& list : stepOrder_) list.clear();
    const TypeInfo& behaviourType = Behaviour::StaticType();
    ForEachRoot([&](Entity& root) {
        root.VisitDown(true, [&](const Entity& e) {
            for (const auto& c : e.components()) {
                // The engine's type chain, not dynamic_cast (which compares type names): a
                // level load walks every component here.
                if (!c->GetType().IsA(behaviourType)) continue;
                auto* b = static_cast<Behaviour*>(c.get());
                const auto listed = static_cast<uint32_t>(order_.size());
                b->listed_ = listed;
                order_.push_back(b);
                running_.push_back(b->started_ && b->enableCalled_);
                const TypeInfo& type = b->GetType();
                const bool exact = type.cppType && *type.cppType == typeid(*b);
                const uint32_t hooks = exact ? type.stepHooks : kAllStepHooks;
                const StepHook kinds[kStepKinds] = {kHookPhysicsStep, kHookFrame, kHookLateFrame, kHookGui};
                for (int k = 0; k < kStepKinds; ++k) {
                    if (!(hooks & kinds[k])) continue;
                    const TypeInfo::StepCall own = exact ? type.stepCalls[k] : nullptr;
                    stepOrder_[k].push_back({b, listed, StepFunction(own ? own : kVirtualSteps[k])});
                }
            }
            return true;
        });
        return true;
    });
    orderDirty_ = false;
    return order_;
}

uint32_t World::StepFunction(TypeInfo::StepCall f) {
    const auto [at, added] = stepFunctionIndex_.try_emplace(f, static_cast<uint32_t>(stepFunctions_.size()));
    if (added) stepFunctions_.push_back(f);
    return at->second;
}

void World::QueueStart(Behaviour& b) {
    if (b.startQueued_ || b.started_) return;
    b.startQueued_ = true;
    startsPending_ = true;
}

void World::RunStarts() {
    if (!startsPending_) return;
    // Starts run in scene order. Those queued while they run (copies made in a start step)
    // wait for the next frame.
    startsPending_ = false;
    std::vector<Handle<Behaviour>> batch;
    ForEachBehaviour([&](Behaviour& b) {
        if (!b.startQueued_) return;
        b.startQueued_ = false;
        batch.emplace_back(&b);
    });
    for (const Handle<Behaviour>& h : batch) {
        Behaviour* b = h.get();
        if (!b || b->started_) continue;
        if (!b->IsActiveAndEnabled()) continue;  // queued again when it next becomes enabled
        b->SetStarted();
        b->OnStart();
    }
}

void World::RunPhysics() {
    if (time_.fixedDeltaTime <= 0) return;
    time_.fixedAccumulator += time_.deltaTime;
    const float frameDelta = time_.deltaTime;
    int steps = 0;
    while (time_.fixedAccumulator + 1e-9 >= time_.fixedDeltaTime && steps < Time::kMaxPhysicsStepsPerFrame) {
        time_.fixedAccumulator -= time_.fixedDeltaTime;
        ++steps;
        time_.inPhysicsStep = true;
        time_.deltaTime = time_.fixedDeltaTime;
        RunStep(kPhysicsSteps);
        const auto systems = SystemList();
        for (WorldSystem* s : *systems) s->PhysicsStep(*this, time_.fixedDeltaTime);
        time_.inPhysicsStep = false;
        time_.deltaTime = frameDelta;
    }
    if (time_.fixedAccumulator < 0) time_.fixedAccumulator = 0;
}

void World::RunFrameSteps() {
    RunStep(kFrameSteps);
}

// ---------------------------------------------------------------- entities

Entity* World::CreateEntity(std::string name, Entity* parent) {
    return Attach(NewDetachedEntity(std::move(name)), parent);
}

std::unique_ptr<Entity> World::NewDetachedEntity(std::string name) {
    return std::unique_ptr<Entity>(new Entity(*this, std::move(name)));
}

Entity* World::Attach(std::unique_ptr<Entity> root, Entity* parent, int index) {
    if (!root) return nullptr;
    Entity* e = root.get();
    e->parent_ = parent;
    e->transform_->SetParentTransform(parent ? parent->transform_ : nullptr);
    auto& list = parent ? parent->children_ : roots_;
    if (index < 0 || index > static_cast<int>(list.size())) list.push_back(std::move(root));
    else list.insert(list.begin() + index, std::move(root));
    e->transform().MarkDirty();
    // A child joining a tree still under construction stays detached with it.
    e->SetAttached(parent ? parent->attached_ : true);
    MarkOrderDirty();
    e->RefreshActive(parent ? parent->IsActiveInHierarchy() : true);
    return e;
}

Entity* World::Instantiate(const Entity& original, Entity* parent) {
    return Instantiate(original, original.transform().position(), original.transform().rotation(), parent);
}

void World::Destroy(Entity* entity, float delay) {
    if (!entity) return;
    removals_.push_back({time_.time + std::max(0.0f, delay), Handle<Object>(entity), true});
}

void World::Destroy(Component* component, float delay) {
    if (!component) return;
    if (dynamic_cast<Transform*>(component)) {
        Log::Error("the Transform of '{}' cannot be removed; remove the entity instead", component->entity()->name);
        return;
    }
    removals_.push_back({time_.time + std::max(0.0f, delay), Handle<Object>(component), false});
}

void World::RunRemovals() {
    if (removals_.empty()) return;
    // Those not yet due stay in the list, in their order: only a frame that removes something
    // makes a list (many bullets wait for their removal at once).
    std::vector<Removal> due;
    size_t kept = 0;
    for (size_t i = 0; i < removals_.size(); ++i) {
        if (Due(removals_[i].due)) {
            due.push_back(std::move(removals_[i]));
            continue;
        }
        if (kept != i) removals_[kept] = std::move(removals_[i]);
        ++kept;
    }
    removals_.erase(removals_.begin() + static_cast<std::ptrdiff_t>(kept), removals_.end());
    for (const Removal& r : due) {
        Object* o = r.target.get();
        if (!o) continue;
        if (r.isEntity) RemoveEntityNow(static_cast<Entity*>(o));
        else RemoveComponentNow(static_cast<Component*>(o));
    }
}

void World::DestroyImmediate(Entity* entity) {
    if (!entity) return;
    if (iterating_ > 0) {
        // The behaviour list is being walked; remove at the end of this frame instead.
        Destroy(entity);
        return;
    }
    RemoveEntityNow(entity);
}

void World::RemoveEntityNow(Entity* entity) {
    if (entity->removing_) return;
    // The disable steps run while the tree is still in place, then the removal steps.
    entity->removing_ = true;
    entity->RefreshActive(false);
    entity->RunRemovalSteps();
    auto& list = entity->parent_ ? entity->parent_->children_
                                 : (IsPersistent(entity) ? persistentRoots_ : roots_);
    // Searched from the back: a whole scene is removed last root first.
    auto found = std::find_if(list.rbegin(), list.rend(), [&](const auto& p) { return p.get() == entity; });
    if (found == list.rend()) return;
    auto it = std::next(found).base();
    std::unique_ptr<Entity> owned = std::move(*it);
    list.erase(it);
    entity->transform_->SetParentTransform(nullptr);
    MarkOrderDirty();
    owned.reset();
}

void World::RemoveComponentNow(Component* component) {
    Entity* e = component->entity();
    if (auto* b = dynamic_cast<Behaviour*>(component)) {
        if (b->enableCalled_) {
            b->SetEnableCalled(false);
            b->OnDisable();
        }
        if (b->created_) b->OnRemove();
        StopRoutines(*b, {});
    }
    if (e->IsActiveInHierarchy()) component->OnActiveChanged(false);
    component->OnDetached();
    auto& list = e->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == component; });
    if (it == list.end()) return;
    std::unique_ptr<Component> owned = std::move(*it);
    list.erase(it);
    MarkOrderDirty();
}

void World::KeepAcrossLoads(Entity* root) {
    if (!root) return;
    if (root->parent_) {
        Log::Warning("'{}' is not a root; only roots can be kept across scene loads", root->name);
        return;
    }
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& p) { return p.get() == root; });
    if (it == roots_.end()) return;  // already persistent
    root->persistent_ = true;
    persistentRoots_.push_back(std::move(*it));
    roots_.erase(it);
    MarkOrderDirty();
}

bool World::IsPersistent(const Entity* root) const { return root && !root->parent_ && root->persistent_; }

void World::SceneAttached() {
    const auto systems = SystemList();
    for (WorldSystem* s : *systems) s->SceneAttached(*this);
    // The behaviour lists too, so that the first frame of play does not walk the whole scene.
    BehaviourOrder();
}

void World::ClearScene() {
    while (!roots_.empty()) RemoveEntityNow(roots_.back().get());
}

// ---------------------------------------------------------------- look-ups

Entity* World::Find(std::string_view name) const {
    Entity* found = nullptr;
    ForEachRoot([&](Entity& root) {
        return root.VisitDown(false, [&](const Entity& e) {
            if (e.name == name) found = const_cast<Entity*>(&e);
            return found == nullptr;
        });
    });
    return found;
}

Entity* World::FindWithTag(std::string_view tag) const {
    // Health bars and cameras ask every frame; a walk of the whole scene for each was the
    // largest cost of a crowd's frame.
    TagLookUp* memo = nullptr;
    for (TagLookUp& m : tagLookUps_)
        if (m.tag == tag) memo = &m;
    if (memo && memo->version == structureVersion_ && memo->tagVersion == EntityTag::Version())
        return memo->found.get();
    Entity* found = nullptr;
    ForEachRoot([&](Entity& root) {
        return root.VisitDown(false, [&](const Entity& e) {
            if (e.tag == tag) found = const_cast<Entity*>(&e);
            return found == nullptr;
        });
    });
    if (!memo) memo = &tagLookUps_.emplace_back(TagLookUp{std::string(tag), 0, 0, {}});
    memo->version = structureVersion_;
    memo->tagVersion = EntityTag::Version();
    memo->found = Handle<Entity>(found);
    return found;
}

std::vector<Entity*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<Entity*> out;
    ForEachRoot([&](Entity& root) {
        return root.VisitDown(false, [&](const Entity& e) {
            if (e.tag == tag) out.push_back(const_cast<Entity*>(&e));
            return true;
        });
    });
    return out;
}

Entity* World::FindPath(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    Entity* found = nullptr;
    ForEachRoot([&](Entity& root) {
        if (root.name != rootName) return true;
        found = rest.empty() ? &root : root.FindDescendantPath(rest);
        return found == nullptr;
    });
    return found;
}

Component* World::FindComponentOfType(const TypeInfo& type, bool includeInactive) const {
    // Soldiers and bullets ask for the level's singletons by type, often all in one frame; each
    // walk of the scene visits every entity, so a crowd asking paid the square of its size.
    TypeLookUp* memo = nullptr;
    for (TypeLookUp& m : typeLookUps_)
        if (m.type == &type && m.includeInactive == includeInactive) memo = &m;
    if (memo && memo->version == lookupVersion_) return memo->found.get();
    Component* found = nullptr;
    ForEachRoot([&](Entity& root) {
        return root.VisitDown(includeInactive, [&](const Entity& e) {
            found = e.GetComponent(type);
            return found == nullptr;
        });
    });
    if (!memo) memo = &typeLookUps_.emplace_back(TypeLookUp{&type, includeInactive, 0, {}});
    memo->version = lookupVersion_;
    memo->found = Handle<Component>(found);
    return found;
}

// ---------------------------------------------------------------- messages

void World::Send(Entity* entity, std::string_view operation, const Arg& arg) {
    if (!entity) return;
    std::vector<Handle<Behaviour>> receivers;
    for (const auto& c : entity->components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) receivers.emplace_back(b);
    for (const Handle<Behaviour>& h : receivers) {
        Behaviour* b = h.get();
        if (!b) continue;
        if (const OperationInfo* op = b->GetType().FindOperation(operation)) op->call(*b, arg);
    }
}

void World::ReportUnknownOperation(const TypeInfo& type, std::string_view operation) const {
    const std::string key = type.name + "." + std::string(operation);
    if (reportedUnknown_.insert(key).second) Log::Error("{} has no operation or routine named '{}'", type.name, operation);
}

// ---------------------------------------------------------------- scheduling

void World::Schedule(Behaviour& b, std::string_view operation, double delay, double period) {
    if (!b.GetType().FindOperation(operation)) {
        ReportUnknownOperation(b.GetType(), operation);
        return;
    }
    const double due = time_.time + std::max(0.0, delay);
    schedule_.emplace(std::make_pair(due, scheduleSeq_++),
                      ScheduledCall{Handle<Behaviour>(&b), std::string(operation), period > 0 ? period : -1});
}

void World::CancelSchedule(const Behaviour& b, std::string_view operation) {
    for (auto it = schedule_.begin(); it != schedule_.end();) {
        if (it->second.target == &b && it->second.operation == operation) it = schedule_.erase(it);
        else ++it;
    }
}

void World::CancelAllSchedules(const Behaviour& b) {
    for (auto it = schedule_.begin(); it != schedule_.end();) {
        if (it->second.target == &b) it = schedule_.erase(it);
        else ++it;
    }
}

bool World::IsScheduled(const Behaviour& b, std::string_view operation) const {
    for (const auto& [key, call] : schedule_)
        if (call.target == &b && call.operation == operation) return true;
    return false;
}

void World::RunScheduled() {
    // Calls scheduled while this step runs carry a later sequence number and wait a frame.
    // They are stepped over, not stopped at: a repetition due earlier must not hold back
    // calls that were already due. A call may cancel others, so the walk starts afresh each time.
    const uint64_t limit = scheduleSeq_;
    for (;;) {
        auto it = schedule_.begin();
        while (it != schedule_.end() && Due(it->first.first) && it->first.second >= limit) ++it;
        if (it == schedule_.end() || !Due(it->first.first)) break;
        ScheduledCall call = std::move(it->second);
        const double due = it->first.first;
        schedule_.erase(it);
        Behaviour* b = call.target.get();
        if (!b) continue;  // removed: its calls are dropped
        if (call.period > 0)
            schedule_.emplace(std::make_pair(due + call.period, scheduleSeq_++), call);
        if (const OperationInfo* op = b->GetType().FindOperation(call.operation)) op->call(*b, {});
    }
}

// ---------------------------------------------------------------- routines

void BeginWait(RoutineState* state, WaitKind kind, double seconds) {
    World::Get().BeginWait(*state, kind, seconds);
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("routine '{}' ended by an exception: {}", state ? state->name : "?", e.what());
    } catch (...) {
        Log::Error("routine '{}' ended by an exception", state ? state->name : "?");
    }
}

bool RoutineRef::IsRunning() const {
    auto s = state_.lock();
    return s && !s->done;
}

void World::BeginWait(RoutineState& s, WaitKind kind, double seconds) {
    s.frameBegun = time_.frameCount;
    // An end-of-frame wait begun before the end-of-frame step ends at this frame's end.
    if (kind == WaitKind::EndOfFrame) {
        endOfFrameWaits_ = true;
        if (inFrame_ && frameStage_ < 10) --s.frameBegun;
    }
    s.wait = kind;
    if (kind == WaitKind::Seconds) {
        if (seconds <= 0) s.wait = WaitKind::Frame;
        else s.until = time_.time + seconds;
    }
    // A routine stopped from inside its own run may still reach a wait; it stays ended.
    RoutineEntry* entry = s.done ? nullptr : EntryOf(s);
    if (entry) entry->wakeAt = s.wait == WaitKind::Seconds ? s.until : -kNever;
}

World::RoutineEntry* World::EntryOf(const RoutineState& s) {
    return s.place < routines_.size() && routines_[s.place].state.get() == &s ? &routines_[s.place] : nullptr;
}

void World::Ended(RoutineState& s) {
    s.done = true;
    RoutineEntry* entry = EntryOf(s);
    if (entry && entry->wakeAt != kNever) {
        entry->wakeAt = kNever;
        ++routinesEnded_;
    }
}

RoutineRef World::StartRoutine(Behaviour& owner, Routine routine, std::string_view name) {
    if (!routine.valid()) return {};
    if (!owner.entity() || !owner.entity()->IsActiveInHierarchy()) {
        Log::Warning("routine '{}' not started: '{}' is inactive", name, owner.entity() ? owner.entity()->name : "?");
        return {};
    }
    auto state = std::make_shared<RoutineState>();
    state->name = std::string(name);
    state->owner = Handle<Behaviour>(&owner);
    state->handle = routine.Release();
    state->handle.promise().state = state.get();
    RoutineState** last = &owner.routines_;
    while (*last) last = &(*last)->nextOfOwner;
    *last = state.get();
    state->place = routines_.size();
    routines_.push_back({state, -kNever});
    ResumeRoutine(*state);
    return RoutineRef(state);
}

void World::ResumeRoutine(RoutineState& s) {
    s.wait = WaitKind::None;
    s.running = true;
    s.handle.resume();
    s.running = false;
    if (s.handle.done() || s.done) {
        Ended(s);
        if (Behaviour* b = s.owner.get()) Unlink(*b, s);
        s.owner.reset();
        s.handle.destroy();
        s.handle = {};
    }
}

void World::Unlink(Behaviour& owner, RoutineState& s) {
    for (RoutineState** at = &owner.routines_; *at; at = &(*at)->nextOfOwner) {
        if (*at == &s) {
            *at = s.nextOfOwner;
            s.nextOfOwner = nullptr;
            return;
        }
    }
}

void World::StopRoutines(Behaviour& owner, std::string_view name) {
    if (!owner.routines_) return;
    // Only this behaviour's own routines are visited (removing a scene stays linear). A copy is
    // walked: destroying a routine's frame runs the destructors of its locals. The states stay
    // where they are until the routine step sweeps them.
    std::vector<RoutineState*> mine;
    for (RoutineState* s = owner.routines_; s; s = s->nextOfOwner) mine.push_back(s);
    for (RoutineState* s : mine) {
        if (s->done) continue;
        if (!name.empty() && s->name != name) continue;
        Ended(*s);
        Unlink(owner, *s);
        s->owner.reset();
        if (!s->running) {
            s->handle.destroy();
            s->handle = {};
        }
        // A routine that stops itself is destroyed once its resume returns (ResumeRoutine).
    }
}

size_t World::RunningRoutineCount() const {
    return std::count_if(routines_.begin(), routines_.end(), [](const RoutineEntry& e) { return !e.state->done; });
}

void World::RunRoutines(bool endOfFrame) {
    if (endOfFrame) {
        if (!endOfFrameWaits_) return;
        endOfFrameWaits_ = false;  // set again by every end-of-frame wait still to come
    }
    const size_t count = routines_.size();  // routines started now wait for their own first wait
    for (size_t i = 0; i < count; ++i) {
        // The vector may grow while a routine runs; the state itself stays where it is, and
        // nothing leaves the vector before the sweep below. Routines still waiting for their
        // time, and those that ended, are passed over without reading their state.
        if (!endOfFrame && !Due(routines_[i].wakeAt)) continue;
        RoutineState* s = routines_[i].state.get();
        if (s->done || s->running) continue;
        if (endOfFrame && s->wait == WaitKind::EndOfFrame && s->frameBegun >= time_.frameCount)
            endOfFrameWaits_ = true;
        if (s->frameBegun >= time_.frameCount) continue;  // a wait never ends in the frame it began
        bool ready = false;
        switch (s->wait) {
            case WaitKind::EndOfFrame: ready = endOfFrame; break;
            case WaitKind::Frame: ready = !endOfFrame; break;
            case WaitKind::Seconds: ready = !endOfFrame && Due(s->until); break;
            case WaitKind::Routine: {
                auto other = s->other.lock();
                ready = !endOfFrame && (!other || other->done);
                break;
            }
            case WaitKind::Until: ready = !endOfFrame && (!s->condition || s->condition()); break;
            case WaitKind::None: break;
        }
        if (ready) ResumeRoutine(*s);
    }
    // Swept once a quarter of the list has ended: each sweep tells every routine that moves its
    // new place, which reads its state, so a sweep after each single end would read them all.
    if (routinesEnded_ == 0 || routinesEnded_ * 4 < routines_.size()) return;
    routinesEnded_ = 0;
    size_t kept = 0;
    for (size_t i = 0; i < routines_.size(); ++i) {
        if (routines_[i].wakeAt == kNever) continue;
        if (kept != i) {
            routines_[kept] = std::move(routines_[i]);
            routines_[kept].state->place = kept;
        }
        ++kept;
    }
    routines_.erase(routines_.begin() + static_cast<std::ptrdiff_t>(kept), routines_.end());
}

// ---------------------------------------------------------------- application and systems

void World::SetBackground(bool paused) {
    background_ = paused;
    const auto systems = SystemList();
    for (WorldSystem* s : *systems) s->Background(*this, paused);
    ForEachBehaviour([&](Behaviour& b) {
        if (b.entity()->IsActiveInHierarchy()) b.OnBackground(paused);
    });
}

void World::Quit() {
    if (quitRequested_) return;
    quitRequested_ = true;
    ForEachBehaviour([&](Behaviour& b) {
        if (b.entity()->IsActiveInHierarchy()) b.OnQuit();
    });
    const auto systems = SystemList();
    for (WorldSystem* s : *systems) s->Quit(*this);
}

std::shared_ptr<const std::vector<WorldSystem*>> World::SystemList() const {
    // Shared, not copied: a system created inside a hook (a component activated by a callback)
    // makes a new list, so the one being walked stays as it was; it joins from the next hook on.
    return systemList_;
}

void World::AddSystem(std::type_index key, std::unique_ptr<WorldSystem> system) {
    WorldSystem* raw = system.get();
    auto pos = std::upper_bound(systems_.begin(), systems_.end(), raw->Order(),
                                [](int order, const auto& s) { return order < s->Order(); });
    systems_.insert(pos, std::move(system));
    systemIndex_[key] = raw;
    auto list = std::make_shared<std::vector<WorldSystem*>>();
    list->reserve(systems_.size());
    for (const auto& s : systems_) list->push_back(s.get());
    systemList_ = std::move(list);
}

void World::ActivityChanged(const Entity& e) {
    // Only an entity with the tag can change what a look-up by that tag finds (its parent's
    // switch reaches it too); muzzle flashes coming and going leave the camera's answer alone.
    for (TagLookUp& m : tagLookUps_)
        if (m.version != 0 && m.tag == e.tag.str()) m.version = 0;
}

void World::NotifyActiveChanged(Entity& e, bool active) {
    ++lookupVersion_;
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->EntityActiveChanged(e, active);
}

}  // namespace vx
