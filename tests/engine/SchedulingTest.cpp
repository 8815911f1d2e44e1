/*
 * Checks in which frame, in what order and how often calls scheduled by name run, by stepping a
 * world and comparing a log of "Name@frame" entries. Caller offers the named operations and can
 * schedule one from a chosen step of a chosen frame. Due times follow game time, while the logged
 * number counts frames, so the two part when the time scale is 0. Tests that loop over cases build
 * a new world for each, and must then clear the log and fetch a new Caller, since the old one goes
 * with its world.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/TestWorld.h"

namespace vx::test {
namespace {

// Every call as "Name@frame"; the steps that schedule mark themselves too.
std::vector<std::string> events;

class Caller : public Behaviour {
    VX_COMPONENT(Caller, Behaviour)
public:
    // Which step schedules "A" with delay 0, and in which frame.
    std::string scheduleFrom;
    // The value -1 matches no frame, so nothing is scheduled from a step unless a test sets both
    // fields.
    long scheduleInFrame = -1;
    int cancelAfter = -1;  // A cancels its own repetition after this many runs
    int runsOfA = 0;

    void A() {
        Mark("A");
        // Counted before the comparison, so the run that reaches cancelAfter is itself included.
        // The default -1 is never reached, as the count starts at 1.
        if (++runsOfA == cancelAfter) CancelSchedule("A");
    }
    void B() { Mark("B"); }
    void C() { Mark("C"); }
    // Schedules from inside a scheduled call, which tests whether a call due at once can still
    // join the pass already running.
    void Chain() {
        Mark("Chain");
        Schedule("A", 0);
    }
    void OnStart() override { From("start"); }
    void OnPhysicsStep() override { From("physics"); }
    void OnFrame() override { From("frame"); }
    void OnLateFrame() override { From("late"); }

private:
    void Mark(const std::string& what) { events.push_back(what + "@" + std::to_string(world().time().frameCount)); }
    // Disarmed before scheduling, so a step that runs more than once in the chosen frame still
    // schedules A only once.
    void From(const std::string& step) {
        if (scheduleFrom == step && world().time().frameCount == scheduleInFrame) {
            scheduleInFrame = -1;
            Schedule("A", 0);
        }
    }
};

}  // namespace
}  // namespace vx::test
using vx::test::Caller;
// Schedule finds operations by these names. A method left out of this list could not be called by
// name.
VX_DESCRIBE(Caller) { t.VX_OP(A).VX_OP(B).VX_OP(C).VX_OP(Chain); }

namespace vx::test {
namespace {

class SchedulingTest : public WorldTest {
protected:
    SchedulingTest() {
        events.clear();
        timer = world->CreateEntity("timer")->AddComponent<Caller>();
    }
    Caller* timer = nullptr;
};

TEST_F(SchedulingTest, CallRunsOnceInTheFrameWhereGameTimeFirstReachesItsDueTime) {
    struct Case {
        float fps;
        int startFrame;  // frames stepped before scheduling
        float delay;
        long expectFrame;
    };
    // From frame 7 at 60 fps, a delay of 0.25 s is 15 frames and gives 22. One frame lasts about
    // 0.01667 s, so 0.0166 is reached in frame 1 and 0.0168 only in frame 2. Zero and negative
    // delays both mean the next frame. Whole hits such as 1 s at frame 60 must count as reached
    // although 1/60 has no exact binary form.
    const Case cases[] = {
        {60, 0, 1.0f, 60},   {60, 0, 0.5f, 30},   {30, 0, 1.0f, 30},      {50, 0, 0.1f, 5},
        {144, 0, 1.0f, 144}, {60, 10, 1.0f, 70},  {60, 7, 0.25f, 22},     {60, 0, 1 / 60.0f, 1},
        {60, 3, 0.0f, 4},    {60, 3, -2.0f, 4},   {60, 0, 0.0166f, 1},    {60, 0, 0.0168f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps, from frame " << c.startFrame << ", delay " << c.delay);
        world = std::make_unique<World>();
        events.clear();
        timer = world->CreateEntity("timer")->AddComponent<Caller>();
        Frames(c.startFrame, c.fps);
        timer->Schedule("B", c.delay);
        // Stops one frame short, to show that the call is not early, before the single frame in
        // which it must run. From frame 3 to frame 4 this is 0 frames.
        Frames(static_cast<int>(c.expectFrame) - c.startFrame - 1, c.fps);
        EXPECT_TRUE(events.empty());
        EXPECT_TRUE(timer->IsScheduled("B"));
        Frames(1, c.fps);
        EXPECT_EQ(events, (std::vector<std::string>{"B@" + std::to_string(c.expectFrame)}));
        EXPECT_FALSE(timer->IsScheduled("B"));
        Frames(30, c.fps);
        EXPECT_EQ(events.size(), 1u);
    }
}

TEST_F(SchedulingTest, AtTimeScaleZeroNothingComesDueUntilTheScaleReturns) {
    timer->Schedule("B", 0.5f);
    Frames(10);
    world->time().timeScale = 0;
    Frames(600);
    EXPECT_TRUE(events.empty());
    world->time().timeScale = 1;
    // Game time is now 29/60 = 0.483 s, still short of 0.5. The next frame reaches it, and its
    // number is 10 + 600 + 20 = 630 because frames are counted at time scale 0 too.
    Frames(19);  // 29 frames of game time so far
    EXPECT_TRUE(events.empty());
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"B@630"}));
}

TEST_F(SchedulingTest, DueCallsRunInOrderOfDueTimeThenFirstScheduledFirst) {
    timer->Schedule("C", 0.3f);
    timer->Schedule("B", 0.1f);
    timer->Schedule("A", 0.3f);
    timer->Schedule("B", 0.3f);
    world->Step(1.0f);  // one long frame (clamped to 1/3 s) makes all of them due
    // B at 0.1 goes first. The three calls due at 0.3 tie and keep the order in which they were
    // scheduled: C, A, B.
    EXPECT_EQ(events, (std::vector<std::string>{"B@1", "C@1", "A@1", "B@1"}));
}

TEST_F(SchedulingTest, RepeatingCallDoesNotHoldBackOtherDueCalls) {
    // A repeats faster than the frame; its next run must not stop B, due earlier, from running.
    timer->ScheduleRepeating("A", 0.05f, 0.05f);
    timer->Schedule("B", 0.2f);
    world->Step(1.0f);
    // The frame spans several periods of A (0.05, 0.1, 0.15 and so on), but A runs once per frame
    // and does not catch up. Its following run stays pending while B, due at 0.2, still gets its
    // turn.
    EXPECT_EQ(events, (std::vector<std::string>{"A@1", "B@1"}));
    EXPECT_TRUE(timer->IsScheduled("A"));
}

TEST_F(SchedulingTest, CallScheduledFromAScheduledCallWaitsForTheNextFrame) {
    timer->Schedule("Chain", 0);
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"Chain@1"}));
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"Chain@1", "A@2"}));
}

TEST_F(SchedulingTest, DelayZeroFromAStepRunsAtTheNextSchedulingStep) {
    struct Case {
        const char* step;
        long frame;
        long expectFrame;
    };
    // Steps before the scheduling step reach it in the same frame; steps after it, the next.
    const Case cases[] = {
        {"start", 1, 1}, {"physics", 3, 3}, {"frame", 3, 3}, {"late", 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        world = std::make_unique<World>();
        events.clear();
        timer = world->CreateEntity("timer")->AddComponent<Caller>();
        timer->scheduleFrom = c.step;
        timer->scheduleInFrame = c.frame;
        // Runs past the expected frame in each case, so a second or late call would show in the
        // log.
        Frames(6);
        EXPECT_EQ(events, (std::vector<std::string>{"A@" + std::to_string(c.expectFrame)}));
    }
}

TEST_F(SchedulingTest, RepeatingCallsKeepTheirPeriod) {
    struct Case {
        float delay;
        float period;
        std::vector<std::string> expect;  // over 80 frames at 60 fps
    };
    // In the second case A runs in frame 1, at 1/60 s, but was due at 0. The next run is therefore
    // due at 0.5, frame 30, and not at frame 31. Counting from the due time keeps the frame length
    // from adding a drift to each period.
    const Case cases[] = {
        {0.5f, 0.25f, {"A@30", "A@45", "A@60", "A@75"}},
        {0.0f, 0.5f, {"A@1", "A@30", "A@60"}},  // the period counts from the due time
        {1.0f, 0.0f, {"A@60"}},   // no period: once
        {1.0f, -1.0f, {"A@60"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << " period " << c.period);
        world = std::make_unique<World>();
        events.clear();
        timer = world->CreateEntity("timer")->AddComponent<Caller>();
        timer->ScheduleRepeating("A", c.delay, c.period);
        // 80 frames are about 1.33 s, so in the first case the run due at 1.5 s, frame 90, falls
        // outside.
        Frames(80);
        EXPECT_EQ(events, c.expect);
    }
}

TEST_F(SchedulingTest, CancelByNameAndAll) {
    timer->Schedule("A", 0.1f);
    timer->ScheduleRepeating("A", 0.2f, 0.1f);
    timer->Schedule("B", 0.1f);
    timer->Schedule("C", 0.1f);
    // Drops each pending A, the single call and the repeating one alike, and leaves the other
    // names alone.
    timer->CancelSchedule("A");
    EXPECT_FALSE(timer->IsScheduled("A"));
    EXPECT_TRUE(timer->IsScheduled("B"));
    Frames(60);
    EXPECT_EQ(events, (std::vector<std::string>{"B@6", "C@6"}));

    events.clear();
    timer->Schedule("B", 0.1f);
    timer->ScheduleRepeating("C", 0.1f, 0.1f);
    timer->CancelAllSchedules();
    EXPECT_EQ(world->PendingScheduleCount(), 0u);
    Frames(60);
    EXPECT_TRUE(events.empty());
}

TEST_F(SchedulingTest, RepeatingCallCanCancelItselfWhileRunning) {
    timer->cancelAfter = 3;
    timer->ScheduleRepeating("A", 0.0f, 0.1f);
    // Two seconds leave room for about 20 runs. Stopping at 3 shows that a repetition cancelled
    // from within its own run is not queued again when that run returns.
    Frames(120);
    EXPECT_EQ(timer->runsOfA, 3);
    EXPECT_FALSE(timer->IsScheduled("A"));
}

TEST_F(SchedulingTest, UnknownOperationIsOneErrorPerNameInEachWorld) {
    // The ways to use a name share one record of names already reported, kept per world.
    const std::vector<std::pair<const char*, std::function<void(Caller&)>>> entries = {
        {"Schedule", [](Caller& t) { t.Schedule("Missing", 0.1f); }},
        {"ScheduleRepeating", [](Caller& t) { t.ScheduleRepeating("Missing", 0.1f, 0.1f); }},
        {"Call", [](Caller& t) { t.Call("Missing"); }},
        {"StartRoutine", [](Caller& t) { t.StartRoutine("Missing"); }},
    };
    for (const auto& [name, use] : entries) {
        SCOPED_TRACE(name);
        world = std::make_unique<World>();
        // The log is shared by the worlds, so lines from the previous case would otherwise be
        // counted too.
        Log::ClearLines();
        timer = world->CreateEntity("timer")->AddComponent<Caller>();
        use(*timer);
        use(*timer);
        Frames(30);
        // Used again after some frames, to show that the report is not repeated later either.
        use(*timer);
        // The quotes are part of the search text, so a longer name ending in the same word does
        // not match.
        EXPECT_EQ(Log::Count("'Missing'"), 1u);
        EXPECT_TRUE(Log::Contains("Caller has no operation or routine named 'Missing'", LogLevel::Error));
        EXPECT_EQ(world->PendingScheduleCount(), 0u);
    }
    // Another name is reported on its own.
    timer->Schedule("AlsoMissing", 0);
    EXPECT_EQ(Log::Count("'AlsoMissing'"), 1u);
}

TEST_F(SchedulingTest, CallsSurviveDisableAndDeactivationButNotRemoval) {
    struct Case {
        const char* name;
        std::function<void(World&, Caller&)> act;
        // Doubles as the number of calls left pending: where both ran, B is finished and only the
        // repetition of C, next due at 1 s, remains.
        size_t expectRuns;
    };
    const std::vector<Case> cases = {
        {"nothing", [](World&, Caller&) {}, 1},
        {"behaviour disabled", [](World&, Caller& t) { t.SetEnabled(false); }, 1},
        {"entity inactive", [](World&, Caller& t) { t.entity()->SetActive(false); }, 1},
        {"parent inactive", [](World&, Caller& t) { t.entity()->parent()->SetActive(false); }, 1},
        {"behaviour removed", [](World& w, Caller& t) { w.Destroy(&t); }, 0},
        {"entity removed", [](World& w, Caller& t) { w.Destroy(t.entity()); }, 0},
        {"parent removed", [](World& w, Caller& t) { w.Destroy(t.entity()->parent()); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world = std::make_unique<World>();
        events.clear();
        Entity* parent = world->CreateEntity("parent");
        Caller* t = world->CreateEntity("child", parent)->AddComponent<Caller>();
        t->Schedule("B", 0.5f);
        t->ScheduleRepeating("C", 0.5f, 0.5f);
        Frames(1);
        c.act(*world, *t);
        // With the frame before the action this makes 32 frames, enough for the calls due in frame
        // 30 but not for the second run of C in frame 60. Removal takes effect at the end of a
        // frame, so at least one has to pass.
        Frames(31);
        EXPECT_EQ(std::count(events.begin(), events.end(), "B@30"), static_cast<long>(c.expectRuns));
        EXPECT_EQ(std::count(events.begin(), events.end(), "C@30"), static_cast<long>(c.expectRuns));
        // A removed behaviour's calls are gone for good, its repetition too.
        EXPECT_EQ(world->PendingScheduleCount(), c.expectRuns);
    }
}

}  // namespace
}  // namespace vx::test
