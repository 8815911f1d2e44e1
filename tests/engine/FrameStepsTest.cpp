/*
 * Checks which per-frame steps of a behaviour a world calls, in what order, and how changes made
 * in the middle of a frame show up. Small behaviours override different steps and append a line to
 * one shared list; a test builds entities in a world, steps it, empties the list, steps again and
 * compares the list with the expected lines. The emptying matters, because the list outlives
 * worlds and tests and the lines of the warm-up frames are not part of what is compared.
 */
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/TestWorld.h"

namespace vx::test {
namespace {

std::vector<std::string> steps;

// Each class overrides a different set of the per-frame steps.
class FrameOnly : public Behaviour {
    VX_COMPONENT(FrameOnly, Behaviour)
public:
    // Logs the described type rather than a fixed name, which lets one body serve the derived
    // classes: a FrameAndLate logs FrameAndLate.frame, while an Undescribed, having no descriptor,
    // logs FrameOnly.frame.
    void OnFrame() override { steps.push_back(GetType().name + ".frame"); }
};

class AllSteps : public Behaviour {
    VX_COMPONENT(AllSteps, Behaviour)
public:
    void OnPhysicsStep() override { steps.push_back("AllSteps.physics"); }
    void OnFrame() override { steps.push_back("AllSteps.frame"); }
    void OnLateFrame() override { steps.push_back("AllSteps.late"); }
    void OnGui() override { steps.push_back("AllSteps.gui"); }
};

// Inherits its base's frame step and adds a late one.
class FrameAndLate : public FrameOnly {
    VX_COMPONENT(FrameAndLate, FrameOnly)
public:
    void OnLateFrame() override { steps.push_back("FrameAndLate.late"); }
};

// No descriptor of its own: it reports its base's type, yet its own steps must run.
class Undescribed : public FrameOnly {
public:
    void OnGui() override { steps.push_back("Undescribed.gui"); }
};

class NoSteps : public Behaviour {
    VX_COMPONENT(NoSteps, Behaviour)
};

// Records its frame and late steps; runs `act` once, from its frame step.
class Stepper : public Behaviour {
    VX_COMPONENT(Stepper, Behaviour)
public:
    std::string label;
    std::function<void()> act;
    void OnFrame() override {
        steps.push_back(label + ".frame");
        // The callback is moved out of act before it is called, so act is already empty while it
        // runs and the following frames pass without it.
        if (act) std::exchange(act, {})();
    }
    void OnLateFrame() override { steps.push_back(label + ".late"); }
};

}  // namespace
}  // namespace vx::test
using vx::test::AllSteps;
using vx::test::FrameAndLate;
using vx::test::FrameOnly;
using vx::test::NoSteps;
using vx::test::Stepper;
VX_DESCRIBE(FrameOnly) {}
VX_DESCRIBE(AllSteps) {}
VX_DESCRIBE(FrameAndLate) {}
VX_DESCRIBE(NoSteps) {}
VX_DESCRIBE(Stepper) {}

namespace vx::test {
namespace {

class FrameStepsTest : public WorldTest {};

TEST_F(FrameStepsTest, EveryOverriddenStepRunsWhereverItWasOverridden) {
    struct Case {
        std::function<void(Entity&)> add;
        std::vector<std::string> expect;  // one frame at 50 fps: one physics step
    };
    const std::vector<Case> cases = {
        {[](Entity& e) { e.AddComponent<FrameOnly>(); }, {"FrameOnly.frame"}},
        {[](Entity& e) { e.AddComponent<AllSteps>(); },
         {"AllSteps.physics", "AllSteps.frame", "AllSteps.late", "AllSteps.gui"}},
        {[](Entity& e) { e.AddComponent<FrameAndLate>(); }, {"FrameAndLate.frame", "FrameAndLate.late"}},
        {[](Entity& e) { e.AddComponent<Undescribed>(); }, {"FrameOnly.frame", "Undescribed.gui"}},
        {[](Entity& e) { e.AddComponent<NoSteps>(); }, {}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        world = std::make_unique<World>();
        cases[i].add(*world->CreateEntity("e"));
        // The first frame's lines are dropped by the clear below, so the comparison covers a later
        // frame in which the behaviours have already started.
        world->Step(1 / 50.0f);
        steps.clear();
        world->Step(1 / 50.0f);
        EXPECT_EQ(steps, cases[i].expect);
    }
}

TEST_F(FrameStepsTest, StepsFollowSceneOrderAcrossTypes) {
    Entity* a = world->CreateEntity("a");
    a->AddComponent<AllSteps>();
    Entity* b = world->CreateEntity("b");
    b->AddComponent<FrameOnly>();
    // Created last but as a child of a, so scene order is a, c, b, and c's frame step is expected
    // ahead of b's. Each kind of step runs over the whole scene before the next kind begins.
    world->CreateEntity("c", a)->AddComponent<FrameAndLate>();
    world->Step(1 / 50.0f);
    steps.clear();
    world->Step(1 / 50.0f);
    EXPECT_EQ(steps, (std::vector<std::string>{"AllSteps.physics", "AllSteps.frame", "FrameAndLate.frame",
                                               "FrameOnly.frame", "AllSteps.late", "FrameAndLate.late",
                                               "AllSteps.gui"}));
    // A behaviour added later joins its step lists in its scene place.
    world->CreateEntity("d", b)->AddComponent<FrameOnly>();
    // Switching a off also silences its child c, leaving b and d with one FrameOnly.frame each; d
    // has had no frame before this one and still takes part.
    a->SetActive(false);
    steps.clear();
    world->Step(1 / 50.0f);
    EXPECT_EQ(steps, (std::vector<std::string>{"FrameOnly.frame", "FrameOnly.frame"}));
}

// What a step changes takes effect from the next visit of whatever it changed: later in the
// same walk, in the walks still to come this frame, or next frame; never backwards.
TEST_F(FrameStepsTest, ChangesMadeDuringAWalkTakeEffectFromTheNextVisit) {
    struct Scene {
        std::array<Entity*, 3> entity;
        std::array<Stepper*, 3> stepper;  // labelled "a", "b", "c" in scene order
    };
    using Steps = std::vector<std::string>;
    struct Case {
        const char* name;
        std::function<void(World&, Scene&)> before;  // between the frames, before the watched one
        int actor;                                   // whose frame step acts
        std::function<void(World&, Scene&)> act;
        Steps frame;  // the watched frame
        Steps next;   // the frame after it
    };
    const Steps all = {"a.frame", "b.frame", "c.frame", "a.late", "b.late", "c.late"};
    const Steps withoutB = {"a.frame", "c.frame", "a.late", "c.late"};
    const Steps withoutA = {"b.frame", "c.frame", "b.late", "c.late"};
    // Frame steps visit a, b, c and then late steps visit a, b, c. When c disables a, a.frame is
    // already logged and stays, but a.late is dropped; when c enables a, a.frame was missed and
    // a.late still runs. Both ways of destroying b leave its two lines in the watched frame and
    // take them out of the next.
    const std::vector<Case> cases = {
        {"a disables b, later in the walk", {}, 0, [](World&, Scene& s) { s.stepper[1]->SetEnabled(false); },
         withoutB, withoutB},
        {"c disables a, which already ran", {}, 2, [](World&, Scene& s) { s.stepper[0]->SetEnabled(false); },
         {"a.frame", "b.frame", "c.frame", "b.late", "c.late"}, withoutA},
        {"a disables itself", {}, 0, [](World&, Scene& s) { s.stepper[0]->SetEnabled(false); },
         {"a.frame", "b.frame", "c.frame", "b.late", "c.late"}, withoutA},
        {"a enables b, started before", [](World&, Scene& s) { s.stepper[1]->SetEnabled(false); }, 0,
         [](World&, Scene& s) { s.stepper[1]->SetEnabled(true); }, all, all},
        {"c enables a, started before", [](World&, Scene& s) { s.stepper[0]->SetEnabled(false); }, 2,
         [](World&, Scene& s) { s.stepper[0]->SetEnabled(true); }, {"b.frame", "c.frame", "a.late", "b.late", "c.late"},
         all},
        {"a switches b's entity off", {}, 0, [](World&, Scene& s) { s.entity[1]->SetActive(false); }, withoutB,
         withoutB},
        {"a switches b's entity back on", [](World&, Scene& s) { s.entity[1]->SetActive(false); }, 0,
         [](World&, Scene& s) { s.entity[1]->SetActive(true); }, all, all},
        {"a removes b: it leaves at the frame's end", {}, 0,
         [](World& w, Scene& s) { w.Destroy(s.stepper[1]); }, all, withoutB},
        {"a removes b's entity at once: it still leaves at the frame's end", {}, 0,
         [](World& w, Scene& s) { w.DestroyImmediate(s.entity[1]); }, all, withoutB},
        {"a adds d beside b: it starts next frame", {}, 0,
         [](World&, Scene& s) {
             // d goes onto b's own entity, so from the next frame its lines fall between those of
             // b and c.
             auto d = std::make_unique<Stepper>();
             d->label = "d";
             s.entity[1]->AddComponent(std::move(d));
         },
         all, {"a.frame", "b.frame", "d.frame", "c.frame", "a.late", "b.late", "d.late", "c.late"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world = std::make_unique<World>();
        Scene scene{};
        for (int i = 0; i < 3; ++i) {
            scene.entity[i] = world->CreateEntity(std::string(1, static_cast<char>('a' + i)));
            scene.stepper[i] = scene.entity[i]->AddComponent<Stepper>();
            scene.stepper[i]->label = scene.entity[i]->name;
        }
        // Starts all three steppers, so the cases that begin with one disabled deal with a
        // behaviour that has started before.
        world->Step(1 / 60.0f);
        if (c.before) c.before(*world, scene);
        // Runs one whole frame with the change from before in force, so the watched frame does not
        // begin with it pending.
        world->Step(1 / 60.0f);
        World& w = *world;
        // Captures w, c and scene by reference, which holds because the call comes in the step
        // below, within this pass of the loop.
        scene.stepper[c.actor]->act = [&] { c.act(w, scene); };
        steps.clear();
        world->Step(1 / 60.0f);
        EXPECT_EQ(steps, c.frame);
        steps.clear();
        // act has emptied itself, so this frame shows what lasts of the change.
        world->Step(1 / 60.0f);
        EXPECT_EQ(steps, c.next);
    }
}

}  // namespace
}  // namespace vx::test
