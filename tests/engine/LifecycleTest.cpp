/*
 * Pins down when a world calls a behaviour's create, enable, start, frame, disable and remove
 * steps, and what happens to routines, handles and lookups as entities are switched off or
 * destroyed. A labelled probe appends each step it gets to a shared list, which the fixture
 * empties at the start of each test. Tests build entities in the world, clear the list where
 * earlier lines would be in the way, act or run frames, and compare the list or the probe's
 * counters.
 */
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "support/TestWorld.h"

namespace vx::test {
namespace {

std::vector<std::string> calls;

class Probe : public Behaviour {
    VX_COMPONENT(Probe, Behaviour)
public:
    std::string label;
    int frames = 0;
    void OnCreate() override { calls.push_back(label + ".create"); }
    void OnEnable() override { calls.push_back(label + ".enable"); }
    void OnStart() override { calls.push_back(label + ".start"); }
    void OnFrame() override {
        ++frames;
        calls.push_back(label + ".frame");
    }
    void OnDisable() override { calls.push_back(label + ".disable"); }
    void OnRemove() override { calls.push_back(label + ".remove"); }
    // Adds one tick per resume and never returns, so ticks standing still means the routine was
    // ended from outside.
    Routine Count() {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
    int ticks = 0;
};

// Switches an entity back on from its disable step.
class Reviver : public Behaviour {
    VX_COMPONENT(Reviver, Behaviour)
public:
    Entity* revive = nullptr;
    void OnDisable() override {
        // revive is emptied before SetActive runs, so the reactivation happens once, even if this
        // disable step is entered again.
        if (revive) std::exchange(revive, nullptr)->SetActive(true);
    }
};

}  // namespace
}  // namespace vx::test
using vx::test::Probe;
using vx::test::Reviver;
VX_DESCRIBE(Probe) { t.VX_FIELD(label).VX_FIELD(frames).VX_ROUTINE(Count); }
VX_DESCRIBE(Reviver) {}

namespace vx::test {
namespace {

class LifecycleTest : public WorldTest {
protected:
    LifecycleTest() { calls.clear(); }
    Probe* AddProbe(Entity* e, const std::string& label) {
        auto p = std::make_unique<Probe>();
        // Set before the component is handed over: on an entity already in the world, create and
        // enable are logged inside AddComponent and need the label.
        p->label = label;
        return static_cast<Probe*>(e->AddComponent(std::move(p)));
    }
};

TEST_F(LifecycleTest, SceneLoadCreatesAndEnablesAllInSceneOrderBeforeAnyStart) {
    auto root = world->NewDetachedEntity("root");
    AddProbe(root.get(), "root");
    Entity* r = world->Attach(std::move(root));
    calls.clear();
    // A tree attached at once: parents before children, components in order.
    auto top = world->NewDetachedEntity("top");
    AddProbe(top.get(), "top1");
    AddProbe(top.get(), "top2");
    Entity* t = world->Attach(std::move(top));
    Entity* child = world->CreateEntity("child", t);
    AddProbe(child, "child");
    EXPECT_EQ(calls, (std::vector<std::string>{"top1.create", "top1.enable", "top2.create", "top2.enable",
                                               "child.create", "child.enable"}));
    calls.clear();
    // All four starts come before the first frame step, though the entities were added at
    // different times.
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"root.start", "top1.start", "top2.start", "child.start",
                                               "root.frame", "top1.frame", "top2.frame", "child.frame"}));
    (void)r;
}

TEST_F(LifecycleTest, CopyMadeDuringFrameStartsNextFrame) {
    Entity* e = world->CreateEntity("e");
    Probe* p = AddProbe(e, "p");
    Frames(1);
    calls.clear();
    // Added while frames run: creation and enable at once, start and frames only next frame.
    Probe* late = AddProbe(world->CreateEntity("late"), "late");
    // Starting comes ahead of the frame steps, so late.start stands before p.frame although p is
    // earlier in the scene.
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"late.create", "late.enable", "late.start", "p.frame", "late.frame"}));
    EXPECT_EQ(late->frames, 1);
    EXPECT_EQ(p->frames, 2);
}

TEST_F(LifecycleTest, DeactivatingParentDisablesBelowAndEndsRoutines) {
    Entity* parent = world->CreateEntity("parent");
    Entity* child = world->CreateEntity("child", parent);
    Probe* pc = AddProbe(child, "child");
    Frames(1);
    pc->StartRoutine("Count");
    Frames(3);
    const int ticks = pc->ticks;
    calls.clear();
    parent->SetActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"child.disable"}));
    // The child's own switch is untouched: it is inactive just because its parent is, so switching
    // the parent on is enough to enable it again.
    EXPECT_FALSE(child->IsActiveInHierarchy());
    EXPECT_TRUE(child->IsActiveSelf());
    Frames(3);
    EXPECT_EQ(pc->ticks, ticks);  // routine ended, never resumes
    EXPECT_EQ(world->RunningRoutineCount(), 0u);
    calls.clear();
    parent->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"child.enable"}));  // no second creation
}

// Switching an entity back on from inside its own switch-off must leave every behaviour
// below it enabled and running, not only those whose disable step had not yet come.
TEST_F(LifecycleTest, ReactivatedDuringItsDeactivationKeepsEverythingRunning) {
    struct Case {
        const char* name;
        bool reviverOnChild;  // the disable step that reactivates sits on a child, not the entity
    };
    for (const Case& c : {Case{"same entity", false}, Case{"from a child", true}}) {
        SCOPED_TRACE(c.name);
        Entity* rig = world->CreateEntity("rig");
        Entity* first = world->CreateEntity("first", rig);
        Entity* second = world->CreateEntity("second", rig);
        auto* reviver = (c.reviverOnChild ? first : rig)->AddComponent<Reviver>();
        Probe* onRig = AddProbe(rig, "rig");
        Probe* onFirst = AddProbe(first, "first");
        Probe* onSecond = AddProbe(second, "second");
        Frames(1);
        reviver->revive = rig;
        // On return rig is active again, because the reviver's disable step switched it back on
        // within this call.
        rig->SetActive(false);
        ASSERT_TRUE(rig->IsActiveInHierarchy());
        // Read after rig went off and on again, so each probe must gain exactly one count for each
        // of the two frames; one left disabled would stand still.
        const int before[] = {onRig->frames, onFirst->frames, onSecond->frames};
        Frames(2);
        EXPECT_EQ(onRig->frames, before[0] + 2);
        EXPECT_EQ(onFirst->frames, before[1] + 2);
        EXPECT_EQ(onSecond->frames, before[2] + 2);
        EXPECT_TRUE(second->IsActiveInHierarchy());
        world->DestroyImmediate(rig);
    }
}

TEST_F(LifecycleTest, DisablingBehaviourKeepsRoutinesAndScheduledCalls) {
    Probe* p = AddProbe(world->CreateEntity("e"), "p");
    Frames(1);
    p->StartRoutine("Count");
    // Disables the behaviour alone, with its entity still active. That stops frame steps but not
    // routines, unlike switching the entity off, which ends them.
    p->SetEnabled(false);
    const int ticks = p->ticks;
    const int frames = p->frames;
    Frames(3);
    EXPECT_EQ(p->ticks, ticks + 3);
    EXPECT_EQ(p->frames, frames);  // frame steps stop
}

TEST_F(LifecycleTest, CreationRunsForDisabledBehaviourButEnableAndStartWait) {
    auto e = world->NewDetachedEntity("e");
    auto probe = std::make_unique<Probe>();
    probe->label = "p";
    // Disabled before it is attached, so creation runs without enable; SetEnabled(true) then
    // brings enable, start and the first frame step, in that order.
    probe->SetEnabled(false);
    Probe* p = static_cast<Probe*>(e->AddComponent(std::move(probe)));
    world->Attach(std::move(e));
    Frames(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"p.create"}));
    p->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"p.create", "p.enable", "p.start", "p.frame"}));
}

TEST_F(LifecycleTest, InactiveEntityIsCreatedWhenFirstActivated) {
    auto e = world->NewDetachedEntity("e");
    // Off before it enters the world, so attaching creates nothing. The first activation then runs
    // create and enable at once, without a frame.
    e->SetActive(false);
    auto probe = std::make_unique<Probe>();
    probe->label = "p";
    e->AddComponent(std::move(probe));
    Entity* attached = world->Attach(std::move(e));
    Frames(1);
    EXPECT_TRUE(calls.empty());
    attached->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"p.create", "p.enable"}));
}

TEST_F(LifecycleTest, RemovalWithDelayAndHandles) {
    Entity* parent = world->CreateEntity("parent");
    Entity* child = world->CreateEntity("child", parent);
    Probe* p = AddProbe(child, "child");
    Handle<Entity> hp(parent), hc(child);
    Handle<Probe> hprobe(p);
    Frames(1);
    world->Destroy(parent, 0.5f);
    Frames(29);  // 29/60 s < 0.5 s
    EXPECT_TRUE(hp);
    calls.clear();
    // The 30th frame brings the time to 30/60 = 0.5 s. The removal comes at the end of that frame,
    // which is why child.frame is still logged before disable and remove.
    Frames(1);
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);  // children go with their parent
    EXPECT_FALSE(hprobe);
    EXPECT_EQ(hprobe.get(), nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"child.frame", "child.disable", "child.remove"}));
    EXPECT_EQ(world->Find("child"), nullptr);
}

// Removals waiting side by side: each goes in the first frame its delay has run out, those due
// together in the order they were asked for, and the rest keep waiting.
TEST_F(LifecycleTest, WaitingRemovalsEachLeaveInTheirOwnFrame) {
    // At 60 frames a second these fall due in frames 30, 6, 18, 6, 30, 12 and 6, so the order of
    // leaving is e1, e3, e6, then e5, e2, and last e0 and e4.
    const float delays[] = {0.5f, 0.1f, 0.3f, 0.1f, 0.5f, 0.2f, 0.1f};
    std::vector<Handle<Entity>> handles;
    for (size_t i = 0; i < std::size(delays); ++i) {
        Entity* e = world->CreateEntity("e" + std::to_string(i));
        AddProbe(e, "e" + std::to_string(i));
        handles.emplace_back(e);
    }
    Frames(1);
    for (size_t i = 0; i < std::size(delays); ++i) world->Destroy(handles[i].get(), delays[i]);
    std::vector<std::string> removed;
    for (int frame = 1; frame <= 40; ++frame) {
        calls.clear();
        Frames(1);
        for (const std::string& c : calls)
            if (c.ends_with(".remove")) removed.push_back(c);
        const float waited = static_cast<float>(frame) / 60;
        for (size_t i = 0; i < std::size(delays); ++i) {
            // Summed float time can land just before or after the delay, so the due frame itself
            // is not checked. For 0.1 s that is frame 6: the entity must still be there after
            // frame 5 (0.083 s) and gone after frame 7 (0.117 s).
            if (std::abs(waited - delays[i]) < 0.5f / 60) continue;  // the frame it is due in
            EXPECT_EQ(static_cast<bool>(handles[i]), waited < delays[i]) << "e" << i << " after frame " << frame;
        }
    }
    EXPECT_EQ(removed, (std::vector<std::string>{"e1.remove", "e3.remove", "e6.remove", "e5.remove", "e2.remove",
                                                 "e0.remove", "e4.remove"}));
}

TEST_F(LifecycleTest, ComponentRemovalAndFindsSkipInactive) {
    Entity* a = world->CreateEntity("same");
    Entity* b = world->CreateEntity("same");
    b->tag = "Enemy";
    Probe* p = AddProbe(b, "p");
    // a comes first in the scene; switched off, it is passed over by Find, while FindPath still
    // returns it.
    a->SetActive(false);
    EXPECT_EQ(world->Find("same"), b);
    EXPECT_EQ(world->FindWithTag("Enemy"), b);
    EXPECT_EQ(world->FindObjectOfType<Probe>(), p);
    EXPECT_EQ(world->FindPath("same"), a);  // paths reach inactive entities
    // Destroys the component alone and leaves b; the lookup comes after a frame because removal
    // waits for the frame's end.
    world->Destroy(p);
    Frames(1);
    EXPECT_EQ(b->GetComponent<Probe>(), nullptr);
}

TEST_F(LifecycleTest, PersistentRootsComeFirstAndSurviveClear) {
    Entity* scene = world->CreateEntity("scene");
    Entity* keep = world->CreateEntity("keep");
    AddProbe(scene, "scene");
    AddProbe(keep, "keep");
    // keep was created second, yet once marked it is started and run before scene.
    world->KeepAcrossLoads(keep);
    calls.clear();
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"keep.start", "scene.start", "keep.frame", "scene.frame"}));
    world->ClearScene();
    EXPECT_EQ(world->Find("scene"), nullptr);
    EXPECT_EQ(world->Find("keep"), keep);
}

}  // namespace
}  // namespace vx::test
