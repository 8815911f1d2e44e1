#include <functional>
#include <string>
#include <vector>

#include "support/TestWorld.h"

namespace vx::test {
namespace {

std::vector<std::string> steps;

// Each class overrides a different set of the per-frame steps.
class FrameOnly : public Behaviour {
    VX_COMPONENT(FrameOnly, Behaviour)
public:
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

}  // namespace
}  // namespace vx::test
using vx::test::AllSteps;
using vx::test::FrameAndLate;
using vx::test::FrameOnly;
using vx::test::NoSteps;
VX_DESCRIBE(FrameOnly) {}
VX_DESCRIBE(AllSteps) {}
VX_DESCRIBE(FrameAndLate) {}
VX_DESCRIBE(NoSteps) {}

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
    world->CreateEntity("c", a)->AddComponent<FrameAndLate>();
    world->Step(1 / 50.0f);
    steps.clear();
    world->Step(1 / 50.0f);
    EXPECT_EQ(steps, (std::vector<std::string>{"AllSteps.physics", "AllSteps.frame", "FrameAndLate.frame",
                                               "FrameOnly.frame", "AllSteps.late", "FrameAndLate.late",
                                               "AllSteps.gui"}));
    // A behaviour added later joins its step lists in its scene place.
    world->CreateEntity("d", b)->AddComponent<FrameOnly>();
    a->SetActive(false);
    steps.clear();
    world->Step(1 / 50.0f);
    EXPECT_EQ(steps, (std::vector<std::string>{"FrameOnly.frame", "FrameOnly.frame"}));
}

}  // namespace
}  // namespace vx::test
