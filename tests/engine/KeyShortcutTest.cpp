// Keys that work buttons: hold-to-fire from the keyboard.
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/KeyShortcut.h"
#include "support/TestWorld.h"
#include "support/UiBuilder.h"

namespace vx::test {
namespace {

// Shared across tests, so the fixture's constructor empties it before it wires the button.
std::vector<std::string> calls;

class ShortcutProbe : public Behaviour {
    VX_COMPONENT(ShortcutProbe, Behaviour)
public:
    void Down() { calls.push_back("down"); }
    void Up() { calls.push_back("up"); }
    void Clicked() { calls.push_back("click"); }
};

}  // namespace
}  // namespace vx::test
using vx::test::ShortcutProbe;
// The button's bindings name these methods as strings, so each one bound below has to be listed
// here.
VX_DESCRIBE(ShortcutProbe) { t.VX_OP(Down).VX_OP(Up).VX_OP(Clicked); }

namespace vx::test {
namespace {

class KeyShortcutTest : public WorldTest {
protected:
    KeyShortcutTest() {
        calls.clear();
        // The probe sits on an entity of its own, so hiding the button leaves it active and able
        // to log.
        Entity* probe = world->CreateEntity("Probe");
        probe->AddComponent<ShortcutProbe>();
        button = MakeButton(*world, MakeCanvas(*world), "Fire", 0, 0, 100, 100);
        button->onPointerDown.push_back(Bind(probe, "Down"));
        button->onPointerUp.push_back(Bind(probe, "Up"));
        button->onClick.push_back(Bind(probe, "Clicked"));
        shortcut = button->entity()->AddComponent<KeyShortcut>();
        shortcut->key = "LeftControl";
    }
    void Press(bool down) {
        Input& input = world->GetSystem<Input>();
        down ? input.KeyDown("LeftControl") : input.KeyUp("LeftControl");
        // The key event takes effect in a frame, so each press or release includes one.
        Frames(1);
    }

    Button* button = nullptr;
    KeyShortcut* shortcut = nullptr;
};

TEST_F(KeyShortcutTest, HoldingTheKeyHoldsTheButton) {
    Press(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"down"}));
    Frames(20);
    EXPECT_EQ(calls, (std::vector<std::string>{"down"})) << "a held key fires once";
    Press(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(KeyShortcutTest, HiddenOrNonInteractableButtonsIgnoreTheKey) {
    button->interactable = false;
    Press(true);
    Press(false);
    button->interactable = true;
    // interactable goes back on first, so here hiding is the one thing that blocks the key.
    button->entity()->SetActive(false);
    Press(true);
    Press(false);
    EXPECT_TRUE(calls.empty());
}

TEST_F(KeyShortcutTest, HidingTheButtonWhileHeldEndsTheHold) {
    Press(true);
    // No frame runs before the check, so the up has to come from within SetActive. A hold cut
    // short this way gives no click.
    button->entity()->SetActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"down", "up"}));
    EXPECT_FALSE(shortcut->held());
}

}  // namespace
}  // namespace vx::test
