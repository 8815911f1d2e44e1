/*
 * Drives coroutine routines through a real World and checks the exact frame in which they begin,
 * resume or end. Runner's routines write marks of the form text@frame into one shared list, and
 * the tests run frames and compare the whole list, so a missing, extra, early or reordered resume
 * fails. Frame 0 is the time before the first frame has run; a routine started there runs at once
 * up to its first wait. The fixture sets up a world, a runner and an empty list, and a test that
 * loops over cases has to renew the world for each case itself.
 */
#include <functional>
#include <string>
#include <vector>

#include "support/TestWorld.h"

namespace vx::test {
namespace {

// Outlives any single world, so marks of an earlier case stay in it until it is cleared.
std::vector<std::string> events;

class Runner : public Behaviour {
    VX_COMPONENT(Runner, Behaviour)
public:
    double seconds = 0;           // what Wait waits
    // Frames count up from 0, so -1 matches none and OnFrame starts nothing.
    long startInFrame = -1;       // OnFrame of this frame starts `startName`
    std::string startName;
    int ticks = 0;
    bool afterStop = false;       // code after a self-stop, up to its next wait
    bool resumedAfterStop = false;
    bool conditionMet = false;

    long Frame() const { return world().time().frameCount; }
    // The frame number is part of the text, so comparing strings checks order and timing together.
    void Mark(const std::string& what) { events.push_back(what + "@" + std::to_string(Frame())); }

    Routine Wait() {
        Mark("begin");
        co_await WaitSeconds(seconds);
        Mark("resume");
    }
    Routine Next() {
        Mark("begin");
        co_await NextFrame();
        Mark("resume");
    }
    // Counts once at the start, before its first wait, and once in each frame after that: n frames
    // leave ticks at n + 1.
    Routine Ticker() {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
    Routine Inner() {
        Mark("inner begin");
        co_await WaitSeconds(0.5);
        Mark("inner end");
    }
    Routine Outer() {
        Mark("outer begin");
        co_await StartRoutine("Inner");
        Mark("outer resume");
    }
    Routine Quick() {
        Mark("quick");
        // Nothing here is awaited, so this statement is what makes the function a coroutine at
        // all.
        co_return;
    }
    Routine WaitForQuick() {
        co_await StartRoutine("Quick");  // already over: no wait at all
        Mark("after quick");
    }
    // The second wait begins inside the end-of-frame step and must hold until that step of the
    // next frame, so a single run marks "end" in two successive frames.
    Routine AtEnd() {
        Mark("begin");
        co_await EndOfFrame();
        Mark("end");
        co_await EndOfFrame();
        Mark("end");
    }
    Routine Until() {
        // Captures this rather than the flag's value, so that a change made by the test while the
        // routine waits is seen.
        co_await WaitUntil([this] { return conditionMet; });
        Mark("condition");
    }
    // The stop comes from inside the routine's own resume. Its coroutine frame has to stay alive
    // until the next wait, because the lines after the stop still run in it; afterStop proves that
    // they ran, and resumedAfterStop would betray a later resume.
    Routine StopSelf() {
        co_await NextFrame();
        StopRoutine("StopSelf");
        afterStop = true;
        co_await NextFrame();
        resumedAfterStop = true;
    }
    Routine StopAllSelf() {
        co_await NextFrame();
        StopAllRoutines();
        afterStop = true;
        co_await NextFrame();
        resumedAfterStop = true;
    }
    Routine DeactivateSelf() {
        co_await NextFrame();
        entity()->SetActive(false);
        afterStop = true;
        co_await WaitSeconds(0.1);
        resumedAfterStop = true;
    }
    // Two routines of this Runner are in the middle of a step when DeactivateNow switches the
    // parent off. Both are ended by it, yet each still runs on to its next wait, the inner one
    // first.
    Routine DeactivateParentFromNested() {
        co_await NextFrame();
        StartRoutine("DeactivateNow");  // runs at once, inside this routine's resume
        afterStop = true;
        co_await NextFrame();
        resumedAfterStop = true;
    }
    Routine DeactivateNow() {
        entity()->parent()->SetActive(false);
        co_await NextFrame();
        resumedAfterStop = true;
    }
    Routine RemoveSelf() {
        co_await NextFrame();
        // The next line writes through this, so the entity must outlast the current step and be
        // removed only afterwards.
        world().Destroy(entity());
        afterStop = true;
        co_await NextFrame();
        resumedAfterStop = true;
    }

    // Marks when its frame goes, however it ends.
    struct Drop {
        Runner* runner;
        std::string tag;
        // Uses runner, so the coroutine frame that holds a Drop has to go while its Runner still
        // exists.
        ~Drop() { runner->Mark("dropped " + tag); }
    };
    // The tag is taken by value because a coroutine keeps its parameters in its own frame. A
    // reference to the temporary string made by the caller would dangle after the first wait.
    Routine Guarded(std::string tag, double wait) {
        // Built in place: a temporary or a copy would have a destructor of its own and add a
        // second "dropped" mark.
        Drop drop{this, std::move(tag)};
        co_await WaitSeconds(wait);
    }

    // Lets a test start a routine from within a frame; a direct StartRoutine call from the test
    // body falls between two frames.
    void OnFrame() override {
        if (Frame() == startInFrame) StartRoutine(startName);
    }
    void OnLateFrame() override { Mark("late"); }
};

}  // namespace
}  // namespace vx::test
using vx::test::Runner;
// Makes the routines known under the names that StartRoutine takes as strings, so a new one that
// is started by name has to be added here. Guarded takes arguments and is left out: tests call it
// themselves and pass the resulting Routine along with a name of their choice.
VX_DESCRIBE(Runner) {
    t.VX_ROUTINE(Wait)
        .VX_ROUTINE(Next)
        .VX_ROUTINE(Ticker)
        .VX_ROUTINE(Inner)
        .VX_ROUTINE(Outer)
        .VX_ROUTINE(Quick)
        .VX_ROUTINE(WaitForQuick)
        .VX_ROUTINE(AtEnd)
        .VX_ROUTINE(Until)
        .VX_ROUTINE(StopSelf)
        .VX_ROUTINE(StopAllSelf)
        .VX_ROUTINE(DeactivateSelf)
        .VX_ROUTINE(DeactivateParentFromNested)
        .VX_ROUTINE(DeactivateNow)
        .VX_ROUTINE(RemoveSelf);
}

namespace vx::test {
namespace {

class RoutineTest : public WorldTest {
protected:
    RoutineTest() { Fresh(); }
    // Replaces the world, which also invalidates the old runner pointer. The list is cleared after
    // the swap, so that marks left by the old world's routines do not leak into the next case.
    void Fresh() {
        world = std::make_unique<World>();
        events.clear();
        runner = world->CreateEntity("runner")->AddComponent<Runner>();
    }
    // The events without the late-step marks.
    static std::vector<std::string> Resumes() {
        std::vector<std::string> out;
        // With a start position of 0, rfind can match only at the front of the string, so this
        // drops "late@2" but would keep a mark that has "late" further in.
        for (const std::string& e : events)
            if (e.rfind("late", 0) != 0) out.push_back(e);
        return out;
    }
    Runner* runner = nullptr;
};

TEST_F(RoutineTest, ZeroAndNegativeWaitsResumeTheNextFrame) {
    struct Case {
        const char* routine;
        double seconds;
        long startInFrame;  // -1: started between frames, after 3 of them
    };
    // Both ways of starting must give the same result. Started between frames after frame 3, or by
    // OnFrame during frame 3, the routine begins at 3 and resumes at 4: a wait that is already
    // over does not let it go on within the same frame.
    const Case cases[] = {
        {"Wait", 0, -1}, {"Wait", -1, -1}, {"Next", 0, -1},
        {"Wait", 0, 3},  {"Wait", -0.5, 3}, {"Next", 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.routine << "(" << c.seconds << ") from frame " << c.startInFrame);
        Fresh();
        runner->seconds = c.seconds;
        if (c.startInFrame < 0) {
            Frames(3);
            runner->StartRoutine(c.routine);
        } else {
            runner->startInFrame = c.startInFrame;
            runner->startName = c.routine;
            Frames(3);
        }
        Frames(3);
        EXPECT_EQ(Resumes(), (std::vector<std::string>{"begin@3", "resume@4"}));
    }
}

TEST_F(RoutineTest, WaitSecondsResumesInTheFirstLaterFrameAtOrPastItsEnd) {
    struct Case {
        float fps;
        long startInFrame;
        double seconds;
        long expectFrame;
    };
    // The expected frame is the start plus the wait in frames, rounded up, and at least one. At 60
    // fps 0.5 s is 30 frames, so 10 gives 40; 0.02 s is 1.2 frames, so 5 gives 7; 0.0167 s is just
    // over one frame and also gives 7. At 10 fps 0.25 s is 2.5 frames, so 1 gives 4. Where the
    // wait is a whole number of frames, rounding in the summed time must not cost an extra one.
    const Case cases[] = {
        {60, 1, 1.0, 61},  {60, 10, 0.5, 40},   {30, 3, 0.5, 18},    {50, 2, 0.1, 7},
        {144, 1, 1.0, 145}, {60, 5, 1 / 60.0, 6}, {60, 5, 0.001, 6},  {60, 5, 0.02, 7},
        {60, 5, 0.0167, 7}, {10, 1, 0.25, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s from frame " << c.startInFrame << " at " << c.fps);
        Fresh();
        runner->seconds = c.seconds;
        runner->startInFrame = c.startInFrame;
        runner->startName = "Wait";
        Frames(static_cast<int>(c.expectFrame) + 5, c.fps);
        EXPECT_EQ(Resumes(), (std::vector<std::string>{"begin@" + std::to_string(c.startInFrame),
                                                       "resume@" + std::to_string(c.expectFrame)}));
    }
}

TEST_F(RoutineTest, WaitSecondsHoldsWhileTimeIsStopped) {
    runner->seconds = 0.5;
    runner->StartRoutine("Wait");
    Frames(10);
    // The frame count goes on while scaled time stands still. The wait needs 30 frames of running
    // time: 10 pass before the stop and 20 after it, so the resume comes at 10 + 300 + 20 = 330.
    world->time().timeScale = 0;
    Frames(300);
    EXPECT_EQ(Resumes(), (std::vector<std::string>{"begin@0"}));
    world->time().timeScale = 1;
    Frames(20);
    EXPECT_EQ(Resumes(), (std::vector<std::string>{"begin@0", "resume@330"}));
}

TEST_F(RoutineTest, StopByNameEndsEveryInstanceOfThatName) {
    for (int i = 0; i < 3; ++i) runner->StartRoutine("Ticker");
    runner->seconds = 10;
    runner->StartRoutine("Wait");
    Frames(2);
    // Three tickers count once each at the start and once in each of the two frames: 3 + 6.
    EXPECT_EQ(runner->ticks, 9);
    EXPECT_EQ(world->RunningRoutineCount(), 4u);
    runner->StopRoutine("Ticker");
    EXPECT_EQ(world->RunningRoutineCount(), 1u);
    Frames(5);
    EXPECT_EQ(runner->ticks, 9);
    runner->StopAllRoutines();
    EXPECT_EQ(world->RunningRoutineCount(), 0u);
    // Over 11 seconds, longer than the 10 second wait, so a Wait that had survived the stop would
    // have left its "resume" mark.
    Frames(700);
    EXPECT_EQ(Resumes(), (std::vector<std::string>{"begin@0"}));
}

// The behaviour's own list of running routines: ends in its middle, stops by name, then
// everything, each in start order, and the list takes new routines afterwards.
TEST_F(RoutineTest, StoppedRoutinesEndInStartOrderWhateverEndedBefore) {
    // "1" and "3" share the name A with another routine started between them, so stopping A has to
    // pick both out around a gap. Names belong to the start call, tags to the marks.
    runner->StartRoutine(runner->Guarded("1", 1e9), "A");
    runner->StartRoutine(runner->Guarded("2", 0.01), "B");  // ends by itself next frame
    runner->StartRoutine(runner->Guarded("3", 1e9), "A");
    runner->StartRoutine(runner->Guarded("4", 1e9), "C");
    Frames(2);
    EXPECT_EQ(Resumes(), (std::vector<std::string>{"dropped 2@1"}));
    runner->StopRoutine("A");
    EXPECT_EQ(world->RunningRoutineCount(), 1u);
    runner->StopRoutine("B");  // already over: nothing to stop
    runner->StopAllRoutines();
    EXPECT_EQ(world->RunningRoutineCount(), 0u);
    // The list was emptied just before; this one checks that it still links and stops correctly.
    runner->StartRoutine(runner->Guarded("5", 1e9), "D");
    Frames(1);
    runner->StopAllRoutines();
    EXPECT_EQ(Resumes(), (std::vector<std::string>{"dropped 2@1", "dropped 1@2", "dropped 3@2", "dropped 4@2",
                                                   "dropped 5@3"}));
    EXPECT_EQ(world->RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, RoutineOfADeactivatedEntityNeverResumes) {
    Entity* parent = world->CreateEntity("parent");
    Runner* child = world->CreateEntity("child", parent)->AddComponent<Runner>();
    child->StartRoutine("Ticker");
    runner->StartRoutine("Ticker");
    Frames(2);
    EXPECT_EQ(child->ticks, 3);
    parent->SetActive(false);
    parent->SetActive(true);  // back at once: the routine stays ended
    Frames(5);
    // 1 at the start and 2 from the frames before the switch. The runner outside the parent's tree
    // goes on to 1 + 2 + 5 = 8.
    EXPECT_EQ(child->ticks, 3);
    EXPECT_EQ(runner->ticks, 8);
    // Starting one on an inactive entity does nothing (a warning says so).
    parent->SetActive(false);
    EXPECT_FALSE(child->StartRoutine("Ticker").IsRunning());
    EXPECT_TRUE(Log::Contains("not started", LogLevel::Warning));
    EXPECT_EQ(world->RunningRoutineCount(), 1u);
}

TEST_F(RoutineTest, WaitingForAnotherRoutineResumesAfterItEnds) {
    runner->StartRoutine("Outer");
    Frames(40);
    // Inner ends at the routine step of frame 30; Outer, started first, sees it at the next one.
    EXPECT_EQ(Resumes(), (std::vector<std::string>{"outer begin@0", "inner begin@0", "inner end@30",
                                                    "outer resume@31"}));
    events.clear();
    runner->StartRoutine("WaitForQuick");
    EXPECT_EQ(Resumes(), (std::vector<std::string>{"quick@40", "after quick@40"}));
}

// Compares events itself instead of Resumes(), since the late marks are what places "end" within
// its frame.
TEST_F(RoutineTest, EndOfFrameWaitResumesAfterTheLateStepsOfThatFrame) {
    runner->startInFrame = 2;
    runner->startName = "AtEnd";
    Frames(4);
    EXPECT_EQ(events, (std::vector<std::string>{"late@1", "begin@2", "late@2", "end@2", "late@3", "end@3",
                                                "late@4"}));
    // Started between frames: the end of the next frame.
    events.clear();
    runner->StartRoutine("AtEnd");
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"begin@4", "late@5", "end@5"}));
}

TEST_F(RoutineTest, WaitUntilResumesInTheFirstFrameItsConditionHolds) {
    runner->conditionMet = true;
    runner->StartRoutine("Until");  // holds already, yet never in the frame it began
    EXPECT_TRUE(Resumes().empty());
    Frames(1);
    EXPECT_EQ(Resumes(), (std::vector<std::string>{"condition@1"}));
    events.clear();
    runner->conditionMet = false;
    runner->StartRoutine("Until");
    Frames(5);
    EXPECT_TRUE(Resumes().empty());
    runner->conditionMet = true;
    // One frame more than needed, to show that the condition, though it still holds, resumes the
    // routine just once.
    Frames(2);
    EXPECT_EQ(Resumes(), (std::vector<std::string>{"condition@7"}));
}

TEST_F(RoutineTest, RoutineThatEndsItselfMidRunFinishesItsStepAndNeverResumes) {
    struct Case {
        const char* routine;
        size_t stillRunning;  // the Ticker beside it survives a stop by another name
    };
    // The count is taken with a Ticker on the same Runner. Stopping by name spares it, while
    // StopAllRoutines, deactivation and removal take it along, which leaves 0.
    const Case cases[] = {
        {"StopSelf", 1}, {"StopAllSelf", 0}, {"DeactivateSelf", 0}, {"DeactivateParentFromNested", 0},
        {"RemoveSelf", 0},
    };
    for (const Case& c : cases) {
        const char* name = c.routine;
        SCOPED_TRACE(name);
        // A new world for each case, with a parent for DeactivateParentFromNested to switch off.
        // The fixture's runner went with the old world, so only r may be used from here on.
        world = std::make_unique<World>();
        Entity* parent = world->CreateEntity("parent");
        Runner* r = world->CreateEntity("child", parent)->AddComponent<Runner>();
        Handle<Runner> handle(r);
        r->StartRoutine("Ticker");
        r->StartRoutine(name);
        Frames(5);
        ASSERT_EQ(world->RunningRoutineCount(), c.stillRunning);
        // After RemoveSelf r points to a destroyed component, and the handle is the way to find
        // that out without touching it.
        if (!handle) continue;  // removed with its entity
        EXPECT_TRUE(r->afterStop);
        EXPECT_FALSE(r->resumedAfterStop);
    }
}

}  // namespace
}  // namespace vx::test
