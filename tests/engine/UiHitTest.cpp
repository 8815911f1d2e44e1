/*
 * Feeds touches, mouse input and scripted presses into a small canvas and checks which button
 * reacts, in what order, and what its bindings call. Input is queued first and takes effect when
 * the world steps; the UI then fires bindings that call a recorder component on the receiver
 * entity. The recorder appends one line per call to a shared list, so a test compares that list
 * with the exact sequence it expects. Fresh must run before each scenario, because both the world
 * and the list carry over otherwise.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "support/TestWorld.h"
#include "support/UiBuilder.h"

namespace vx::test {
namespace {

// Shared by the recorders of successive worlds, so it outlives the world that filled it. Fresh
// empties it, and tests with several phases clear it by hand between them.
std::vector<std::string> heard;

// The methods take different argument types (string, entity pointer, int) so that the tests also
// cover how a binding's stored argument is passed on.
class UiRecorder : public Behaviour {
    VX_COMPONENT(UiRecorder, Behaviour)
public:
    void Clicked(std::string who) { heard.push_back("click " + who); }
    void Down(std::string who) { heard.push_back("down " + who); }
    void Up(std::string who) { heard.push_back("up " + who); }
    void Pick(Entity* e) { heard.push_back("pick " + (e ? e->name : std::string("none"))); }
    void Count(int n) { heard.push_back("count " + std::to_string(n)); }
};

}  // namespace
}  // namespace vx::test
using vx::test::UiRecorder;
// Registers the methods under their own names. Bindings refer to operations by string, so a
// recorder method left out here could not be reached by a button.
VX_DESCRIBE(UiRecorder) { t.VX_OP(Clicked).VX_OP(Down).VX_OP(Up).VX_OP(Pick).VX_OP(Count); }

namespace vx::test {
namespace {

class UiHitTest : public WorldTest {
public:
    UiHitTest() { Fresh(); }
    // A new world with a receiver and an empty canvas (cases of a table each get their own).
    void Fresh() {
        // Destroys the old world before the new one is built. Assigning directly would construct
        // the second world while the first still existed.
        world.reset();
        world = std::make_unique<World>();
        heard.clear();
        receiver = world->CreateEntity("Receiver");
        receiver->AddComponent<UiRecorder>();
        canvas = MakeCanvas(*world);
    }
    // These look the systems up on each call instead of caching a reference, since Fresh replaces
    // the world and a kept reference would dangle.
    Input& input() { return world->GetSystem<Input>(); }
    UiSystem& ui() { return world->GetSystem<UiSystem>(); }
    void Frame() { world->Step(1 / 60.0f); }

    // A button that reports its clicks, presses and releases by name.
    Button* ReportingButton(Entity* parent, const std::string& name, float x, float y, float w, float h) {
        Button* b = MakeButton(*world, parent, name, x, y, w, h);
        b->onClick.push_back(Bind(receiver, "Clicked", name));
        b->onPointerDown.push_back(Bind(receiver, "Down", name));
        b->onPointerUp.push_back(Bind(receiver, "Up", name));
        return b;
    }
    // Queues the press and the release together, then steps twice so that both can be delivered: a
    // press and its release may be spread over two frames, as the scripted Click test shows step
    // by step.
    void Tap(float x, float y, int finger = 1) {
        input().TouchDown(finger, x, y);
        input().TouchUp(finger);
        Frame();
        Frame();
    }

    World& w() { return *world; }
    Entity* receiver = nullptr;
    Entity* canvas = nullptr;
};

TEST_F(UiHitTest, TopmostOfOverlappingButtonsTakesThePress) {
    // Each case builds its scene through a callback because the layouts differ in structure, not
    // just in numbers. All of them must leave both buttons under the point (200, 200).
    struct Case {
        const char* name;
        std::function<void(UiHitTest&)> build;
        std::string winner;
    };
    const std::vector<Case> cases = {
        {"later sibling is drawn on top",
         [](UiHitTest& t) {
             t.ReportingButton(t.canvas, "Back", 100, 100, 200, 200);
             t.ReportingButton(t.canvas, "Front", 150, 150, 200, 200);
         },
         "Front"},
        {"a child is drawn over its parent",
         [](UiHitTest& t) {
             // A child's position is relative to its parent, so 50 here means 150 on screen and
             // the child spans 150 to 250 on both axes, around the tapped point.
             Button* parent = t.ReportingButton(t.canvas, "Parent", 100, 100, 300, 300);
             t.ReportingButton(parent->entity(), "Child", 50, 50, 100, 100);
         },
         "Child"},
        {"a canvas with a higher sorting order is on top of one earlier in the scene",
         [](UiHitTest& t) {
             // The button on this canvas is created before the one on the default canvas, so order
             // 5 has to decide the winner, not the order in which the buttons were made.
             Entity* over = MakeCanvas(t.w(), "Over", 5);
             t.ReportingButton(over, "OnTop", 150, 150, 200, 200);
             t.ReportingButton(t.canvas, "Below", 100, 100, 200, 200);
         },
         "OnTop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        c.build(*this);
        Tap(200, 200);
        // Comparing the whole list also proves that the losing button heard nothing at all.
        EXPECT_EQ(heard, (std::vector<std::string>{"down " + c.winner, "up " + c.winner, "click " + c.winner}));
    }
}

TEST_F(UiHitTest, HiddenDisabledOrNonInteractableButtonsDoNotReact) {
    struct Case {
        const char* name;
        std::function<void(Button&)> spoil;
        // Inside the struct this name hides the shared list; the check at the end of the loop
        // compares the two.
        std::vector<std::string> heard;  // the button below is "Under"
    };
    const std::vector<Case> cases = {
        {"image disabled: the press goes through", [](Button& b) { b.entity()->GetComponent<Image>()->enabled = false; },
         {"down Under", "up Under", "click Under"}},
        {"image no raycast target: the press goes through",
         [](Button& b) { b.entity()->GetComponent<Image>()->raycastTarget = false; },
         {"down Under", "up Under", "click Under"}},
        {"entity inactive: the press goes through", [](Button& b) { b.entity()->SetActive(false); },
         {"down Under", "up Under", "click Under"}},
        {"parent inactive: the press goes through", [](Button& b) { b.entity()->parent()->SetActive(false); },
         {"down Under", "up Under", "click Under"}},
        {"not interactable: the button takes the press and does nothing", [](Button& b) { b.interactable = false; },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        ReportingButton(canvas, "Under", 0, 0, 600, 600);
        // The group carries no graphic, so it lets presses through to Under although it covers the
        // same area. It exists to give the "parent inactive" case something to switch off without
        // touching Top itself.
        Entity* group = MakeRect(*world, canvas, "Group", 0, 0, 600, 600);
        Button* top = ReportingButton(group, "Top", 100, 100, 100, 100);
        c.spoil(*top);
        Tap(150, 150);
        EXPECT_EQ(heard, c.heard);
    }
}

TEST_F(UiHitTest, HeldPressFiresPointerDownOnceAndPointerUpOnRelease) {
    Button* fire = ReportingButton(canvas, "Fire", 1000, 50, 200, 200);
    input().TouchDown(3, 1100, 150);
    Frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"down Fire"}));
    EXPECT_TRUE(fire->IsPressed());
    for (int i = 0; i < 30; ++i) {
        // The finger wobbles by 0 to 2 pixels, staying well inside the button's 1000 to 1200 span,
        // so the hold is tested with movement arriving on each frame.
        input().TouchMove(3, 1100.0f + (i % 3), 150);
        Frame();
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"down Fire"})) << "holding fires nothing more";
    input().TouchUp(3);
    Frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"down Fire", "up Fire", "click Fire"}));
    EXPECT_FALSE(fire->IsPressed());
}

TEST_F(UiHitTest, ReleasingOutsideEndsTheHoldWithoutAClick) {
    ReportingButton(canvas, "Fire", 100, 100, 100, 100);
    input().TouchDown(1, 150, 150);
    Frame();
    // The point is far outside the button, which ends at 200. The release is still reported to the
    // button that took the press, but a click needs the finger to come up over it.
    input().TouchMove(1, 600, 600);
    Frame();
    input().TouchUp(1);
    Frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"down Fire", "up Fire"}));

    // A hold that becomes non-interactable still ends, but does not click.
    heard.clear();
    Button* b = ui().FindElement(world->FindPath("Canvas/Fire"))->button;
    input().TouchDown(1, 150, 150);
    Frame();
    // The flag changes between press and release, so the state at release time decides the click.
    // The up call must still arrive, or a listener that began something on down would never be
    // told to stop.
    b->interactable = false;
    input().TouchUp(1);
    Frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"down Fire", "up Fire"}));
}

TEST_F(UiHitTest, TwoFingersPressTwoButtonsIndependently) {
    ReportingButton(canvas, "Left", 0, 0, 200, 200);
    ReportingButton(canvas, "Right", 1000, 0, 200, 200);
    input().TouchDown(1, 100, 100);
    input().TouchDown(2, 1100, 100);
    Frame();
    // The fingers lift in the opposite order to their landing, which would expose a UI that
    // tracked one current press instead of one per finger.
    input().TouchUp(2);
    Frame();
    input().TouchUp(1);
    Frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"down Left", "down Right", "up Right", "click Right", "up Left",
                                               "click Left"}));
}

TEST_F(UiHitTest, MouseClicksButtonsToo) {
    ReportingButton(canvas, "Play", 500, 300, 200, 100);
    input().PointerDown(600, 350);
    Frame();
    input().PointerUp(600, 350);
    Frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"down Play", "up Play", "click Play"}));
    // With the mouse as finger 0 the press still counts once.
    heard.clear();
    input().settings.pointerActsAsTouch = true;
    // Press and release are queued in one go here, hence the two frames that follow. If mouse and
    // emulated finger were both handled, the list would hold each entry twice.
    input().PointerDown(600, 350);
    input().PointerUp(600, 350);
    Frame();
    Frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"down Play", "up Play", "click Play"}));
}

TEST_F(UiHitTest, BindingArgumentsReachTheOperation) {
    Entity* slot = world->CreateEntity("Slot3");
    Button* b = MakeButton(*world, canvas, "Pick", 0, 0, 100, 100);
    // The argument is stored as a handle, while the operation receives a plain entity pointer.
    b->onClick.push_back(Bind(receiver, "Pick", Handle<Entity>(slot)));
    b->onClick.push_back(Bind(receiver, "Count", 7));
    // The fraction is cut off, not rounded: 2.9 arrives as 2, where rounding would give 3.
    b->onClick.push_back(Bind(receiver, "Count", 2.9f));  // converted to the operation's int
    Tap(50, 50);
    EXPECT_EQ(heard, (std::vector<std::string>{"pick Slot3", "count 7", "count 2"}));

    // Bindings read from data: an entity argument by path.
    Json j = Json::parse(R"({"target": "Receiver", "operation": "Pick", "argument": {"entity": "Slot3"}})");
    // No component is named in the data, so the operation is looked up among what the target
    // carries. Writing the binding out again must turn the entity argument back into its path.
    Binding fromData;
    ASSERT_EQ(Codec<Binding>::Read(fromData, j, GlobalReadContext()), "");
    heard.clear();
    EXPECT_TRUE(fromData.Invoke("test"));
    EXPECT_EQ(heard, (std::vector<std::string>{"pick Slot3"}));
    EXPECT_EQ(Codec<Binding>::Write(fromData, GlobalWriteContext())["argument"]["entity"], "Slot3");
}

TEST_F(UiHitTest, BindingsToEntitiesAndTheirActiveFlag) {
    Entity* panel = world->CreateEntity("Panel");
    Button* b = MakeButton(*world, canvas, "Close", 0, 0, 100, 100);
    // The integer 0 is converted to false for SetActive. Naming "Entity" as the component directs
    // the call to the panel itself, which has no component offering that operation.
    Binding hide = Bind(panel, "SetActive", 0);
    hide.component = "Entity";
    b->onClick.push_back(hide);
    Tap(50, 50);
    EXPECT_FALSE(panel->IsActiveSelf());
}

TEST_F(UiHitTest, BadBindingsLogAndDoNothing) {
    // This entity is destroyed after its binding is made but before the tap, which leaves a
    // binding whose target has gone.
    Entity* doomed = world->CreateEntity("Doomed");
    Button* b = MakeButton(*world, canvas, "Bad", 0, 0, 100, 100);
    b->onClick.push_back(Bind(receiver, "NoSuchOperation"));
    b->onClick.push_back(Bind(doomed, "Clicked", std::string("late")));
    Binding typed = Bind(receiver, "Clicked", std::string("typed"));
    typed.component = "NoSuchType";
    b->onClick.push_back(typed);
    // Image is a known type, but the receiver does not have one. That is a different failure from
    // the unknown type name above and logs its own message.
    Binding wrongType = Bind(receiver, "Clicked", std::string("x"));
    wrongType.component = "Image";
    b->onClick.push_back(wrongType);
    b->onClick.push_back(Bind(receiver, "Clicked", std::string("good")));
    // Immediate destruction matters: the target has to be gone before the tap runs the bindings.
    world->DestroyImmediate(doomed);
    Tap(50, 50);
    EXPECT_EQ(heard, (std::vector<std::string>{"click good"})) << "the good binding after the bad ones still runs";
    EXPECT_TRUE(Log::Contains("nothing on 'Receiver' has an operation or routine named 'NoSuchOperation'", LogLevel::Error));
    EXPECT_TRUE(Log::Contains("has no target entity", LogLevel::Error));
    EXPECT_TRUE(Log::Contains("unknown component type 'NoSuchType'", LogLevel::Error));
    EXPECT_TRUE(Log::Contains("'Receiver' has no Image", LogLevel::Error));

    Binding unknownPath;
    const std::string err = Codec<Binding>::Read(
        unknownPath, Json::parse(R"({"target": "Nowhere/At/All", "operation": "Clicked"})"), GlobalReadContext());
    EXPECT_NE(err.find("no entity at path 'Nowhere/At/All'"), std::string::npos) << err;
    // After a failed read the binding has no usable target, so invoking it reports false.
    EXPECT_FALSE(unknownPath.Invoke("data"));
}

TEST_F(UiHitTest, ScriptPressesActAsAFingerOnTheControlCentre) {
    ReportingButton(canvas, "Play", 400, 300, 200, 100);
    // Click needs two frames: the finger goes down in the first and comes up in the second. Press
    // below stays down over any number of frames until Release is called.
    EXPECT_TRUE(ui().Click("Canvas/Play"));
    Frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"down Play"}));
    Frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"down Play", "up Play", "click Play"}));

    // Press and hold by path, then release.
    heard.clear();
    EXPECT_TRUE(ui().Press("Canvas/Play"));
    Frame();
    Frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"down Play"}));
    EXPECT_TRUE(ui().Release("Canvas/Play"));
    Frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"down Play", "up Play", "click Play"}));
}

TEST_F(UiHitTest, ScriptPressOnACoveredOrDeadControlSaysSo) {
    Button* play = ReportingButton(canvas, "Play", 400, 300, 200, 100);
    // Added after Play and as large as the 1280 by 800 canvas, so its image lies over the button's
    // centre, where the scripted finger lands.
    Entity* curtain = MakeRect(*world, canvas, "Curtain", 0, 0, 1280, 800);
    curtain->AddComponent<Image>();
    EXPECT_FALSE(ui().Click("Canvas/Play"));
    EXPECT_TRUE(Log::Contains("press 'Canvas/Play': it is covered; the finger lands on 'Canvas/Curtain'", LogLevel::Warning));
    Frame();
    Frame();
    EXPECT_TRUE(heard.empty()) << "the topmost element took the finger";

    curtain->SetActive(false);
    // With the curtain hidden the finger does reach Play, but a non-interactable button makes
    // Click return false too.
    play->interactable = false;
    EXPECT_FALSE(ui().Click("Canvas/Play"));
    EXPECT_TRUE(Log::Contains("not interactable", LogLevel::Warning));
    Frame();
    Frame();
    EXPECT_TRUE(heard.empty());

    // An inactive entity is still found by its path, so the message says it is hidden. The missing
    // path below gives an error instead of a warning.
    play->entity()->SetActive(false);
    EXPECT_FALSE(ui().Click("Canvas/Play"));
    EXPECT_TRUE(Log::Contains("press 'Canvas/Play': it is hidden; nothing there takes the finger", LogLevel::Warning));

    EXPECT_FALSE(ui().Click("Canvas/Missing"));
    EXPECT_TRUE(Log::Contains("press 'Canvas/Missing': no entity at that path", LogLevel::Error));
    // Nothing is holding Play at this point, so there is no press to release.
    EXPECT_FALSE(ui().Release("Canvas/Play"));
    Frame();
    Frame();
    EXPECT_TRUE(heard.empty());
}

TEST_F(UiHitTest, LabelsDoNotStealPressesFromTheirButton) {
    Button* b = ReportingButton(canvas, "Play", 100, 100, 200, 100);
    Entity* label = MakeRect(*world, b->entity(), "Label", 0, 0, 200, 100);
    label->AddComponent<Text>()->text = "PLAY";
    Entity* icon = MakeRect(*world, b->entity(), "Icon", 10, 10, 50, 50);
    icon->AddComponent<Image>();  // a child image bubbles the press up to the button
    // This point is on the label, which covers the whole button, but outside the icon. The next
    // tap, at (130, 130), falls on the icon, which spans 110 to 160 on both axes.
    Tap(200, 150);
    Tap(30 + 100, 30 + 100);
    EXPECT_EQ(heard, (std::vector<std::string>{"down Play", "up Play", "click Play", "down Play", "up Play",
                                               "click Play"}));
}

}  // namespace
}  // namespace vx::test
