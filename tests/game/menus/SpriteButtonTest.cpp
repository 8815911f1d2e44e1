// Sprite buttons: world-space objects pressed through a 2D point query under the pointer.
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/menus/ButtonEventCaller.h"
#include "game/menus/ClaimButton.h"
#include "support/TestWorld.h"

namespace vx::game::test {

// Counts the messages a sprite button sends it.
class MessageCounter : public Behaviour {
    VX_COMPONENT(MessageCounter, Behaviour)
public:
    int claims = 0;
    void Claim() { ++claims; }
};

// Registers Claim under its name. The buttons hold the operation as the string "Claim" in
// MethodToCall, so the call depends on this entry.
VX_DESCRIBE(MessageCounter) { t.VX_OP(Claim); }

namespace {

// An orthographic camera 8 units tall over a 1280 × 800 screen: 100 pixels a unit, the origin
// at the screen's centre.
class SpriteButtonTest : public vx::test::WorldTest {
protected:
    // Builds the camera, the caller and two counters: one on the caller's own object and one on a
    // separate target. Having both lets a test tell where a message went, not just that it was
    // sent.
    SpriteButtonTest() {
        Entity* camera = world->CreateEntity("ButtonCamera");
        camera->transform().SetPosition({0, 0, -10});
        auto* cam = camera->AddComponent<Camera>();
        cam->orthographic = true;
        // The orthographic size is half the visible height: 4 gives 8 units over 800 pixels, the
        // 100 pixels a unit that Pixel() relies on.
        cam->orthographicSize = 4;
        Entity* root = world->CreateEntity("SpriteButtons");
        caller = root->AddComponent<ButtonEventCaller>();
        caller->cam = cam;
        ownCounter = root->AddComponent<MessageCounter>();
        target = world->CreateEntity("Target")->AddComponent<MessageCounter>();
    }
    // A 1 × 1 button centred at (x, y) world units.
    Entity* AddButton(const char* name, float x, float y, bool sprite, bool claim = true, bool toTarget = true) {
        // Buttons are children of the caller's object. The tests run a frame between adding a
        // button and pressing it, which gives ClaimButton its start-up, where it finds the caller
        // and works out its click scale.
        Entity* e = world->CreateEntity(name, caller->entity());
        e->transform().SetPosition({x, y, 0});
        e->transform().SetLocalScale({2, 2, 2});
        // The collider size is in local units: 0.5 times the scale of 2 makes the 1 unit width and
        // height.
        e->AddComponent<BoxCollider2D>()->size = {0.5f, 0.5f};
        // The colour is deliberately not white, so that a restore to white can be told from a
        // restore to the sprite's own colour.
        if (sprite) e->AddComponent<SpriteRenderer>()->color = {0.2f, 0.4f, 0.6f, 1};
        if (claim) {
            auto* c = e->AddComponent<ClaimButton>();
            c->MethodToCall = "Claim";
            // Left unset when toTarget is false, which sends the message to the caller's object
            // instead.
            if (toTarget) c->messageToOther = target->entity();
        }
        return e;
    }
    Input& input() { return world->GetSystem<Input>(); }
    // Screen pixels of a world point.
    static Vec2 Pixel(float x, float y) { return {640 + x * 100, 400 + y * 100}; }
    // The frame lets the pointer event be handled before the test looks at the result. World point
    // (2, 1) becomes pixel (840, 500).
    void Press(float x, float y) {
        const Vec2 p = Pixel(x, y);
        input().PointerDown(p.x, p.y);
        Frames(1);
    }
    void Release(float x, float y) {
        const Vec2 p = Pixel(x, y);
        input().PointerUp(p.x, p.y);
        Frames(1);
    }

    ButtonEventCaller* caller = nullptr;
    MessageCounter* ownCounter = nullptr;
    MessageCounter* target = nullptr;
};

// Ten rounds would expose a scale that drifts: if a release did not restore exactly 2, the next
// press would start from the wrong size. Each round must also clear the caller's held state and
// send one claim.
TEST_F(SpriteButtonTest, TenPressesLeaveAPlainButtonAtItsScale) {
    Entity* button = AddButton("Plain", 2, 1, false);
    Frames(1);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        Press(2, 1);
        EXPECT_TRUE(Math::Approximately(button->transform().localScale(), Vec3(2.1f)));
        EXPECT_TRUE(caller->buttonState);
        Release(2, 1);
        EXPECT_TRUE(Math::Approximately(button->transform().localScale(), Vec3(2)));
        EXPECT_FALSE(caller->buttonState);
        EXPECT_FALSE(caller->currentButton);
    }
    EXPECT_EQ(target->claims, 10);
}

// While held, the sprite takes the click colour and keeps its size, unlike a plain button. On
// release it turns white and not back to {0.2, 0.4, 0.6}, although the ClaimButton still remembers
// that colour.
TEST_F(SpriteButtonTest, ASpriteIsTintedWhileHeldAndRestoredToWhite) {
    Entity* button = AddButton("Sprite", -3, -2, true);
    Frames(1);
    Press(-3, -2);
    const Color held = button->GetComponent<SpriteRenderer>()->color;
    EXPECT_EQ(held, (Color{1, 1, 0.5f, 0.5f}));
    EXPECT_TRUE(Math::Approximately(button->transform().localScale(), Vec3(2))) << "sprites are not enlarged";
    Release(-3, -2);
    EXPECT_EQ(button->GetComponent<SpriteRenderer>()->color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(target->claims, 1);
    EXPECT_EQ(button->GetComponent<ClaimButton>()->defaultColor, (Color{0.2f, 0.4f, 0.6f, 1})) << "the button's own record";
}

// The press begins on empty space and the pointer is dragged in 13 moves along a straight line to
// the button; at x = -1, for example, y is -1. Arriving or releasing there must not count as a
// press.
TEST_F(SpriteButtonTest, APressThatSlidesOntoAButtonDoesNotTriggerIt) {
    AddButton("Plain", 2, 1, false);
    Frames(1);
    Press(-4, -3);
    for (float x = -4; x <= 2; x += 0.5f) {
        const Vec2 p = Pixel(x, x < 2 ? -3 + (x + 4) * 4 / 6 : 1);
        input().PointerMove(p.x, p.y);
        Frames(1);
    }
    Release(2, 1);
    EXPECT_EQ(target->claims, 0);
    Press(2, 1);
    // Checked before any release, so the message is sent when the press begins.
    EXPECT_EQ(target->claims, 1) << "a press that begins on it does";
}

// The object has a collider and is hit by the query, but without a ClaimButton it is neither
// enlarged nor held. Summing both counters shows that no message went anywhere.
TEST_F(SpriteButtonTest, OnlyObjectsWithAClaimButtonTakePresses) {
    Entity* bare = AddButton("Bare", 0, 0, false, false);
    Frames(1);
    Press(0, 0);
    EXPECT_FALSE(caller->buttonState);
    EXPECT_TRUE(Math::Approximately(bare->transform().localScale(), Vec3(2)));
    Release(0, 0);
    EXPECT_EQ(target->claims + ownCounter->claims, 0);
}

TEST_F(SpriteButtonTest, WithoutATargetTheMessageGoesToTheCallersObject) {
    AddButton("Own", 1, -1, false, true, false);
    Frames(1);
    Press(1, -1);
    Release(1, -1);
    EXPECT_EQ(ownCounter->claims, 1);
    EXPECT_EQ(target->claims, 0);
}

// The name is not registered on the target, so the send finds no receiver. The log is cleared
// first so that only lines from this test count, and the button must still return to its scale.
TEST_F(SpriteButtonTest, AMessageNoOneReceivesIsNoError) {
    Log::ClearLines();
    Entity* button = AddButton("Nobody", 1, 1, false);
    button->GetComponent<ClaimButton>()->MethodToCall = "NoSuchOperation";
    Frames(1);
    Press(1, 1);
    Release(1, 1);
    for (const LogLine& l : Log::Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
    EXPECT_TRUE(Math::Approximately(button->transform().localScale(), Vec3(2)));
}

TEST_F(SpriteButtonTest, StartSetsTheFeedbackColoursAndFindsTheCaller) {
    // A colour that differs from the expected one, so the value checked below must have been
    // written by start-up and not be left over from construction.
    caller->clickColor = {0, 0, 0, 0};
    Entity* button = AddButton("Plain", 2, 1, false);
    Frames(1);
    EXPECT_EQ(caller->defaultColor, (Color{1, 1, 1, 1}));
    EXPECT_EQ(caller->clickColor, (Color{1, 1, 0.5f, 0.5f}));
    const ClaimButton* claim = button->GetComponent<ClaimButton>();
    // The test does not set this reference; the button finds its caller during the first frame.
    EXPECT_EQ(claim->buttonEventCaller.get(), caller);
    EXPECT_TRUE(Math::Approximately(claim->clickScale, Vec3(2.1f)));
}

}  // namespace
}  // namespace vx::game::test
