#pragma once
// A focused on-screen button for a gamepad's d-pad: moves to the nearest button in a direction,
// presses the focused one as a tap on its centre would, and draws a frame around it.
#include "engine/Entity.h"
#include <vector>

#include "engine/Math.h"
#include "engine/render/Rect.h"

namespace vx {

class UiSystem;

class UiFocus {
public:
    static constexpr const char* kFrameTexture = "ui_focus";

    // dir: (1, 0) right, (0, 1) up. Without a focus (or when it went away), the top-left button.
    void Move(UiSystem& ui, Vec2 dir);
    // Taps the focused button; false when there is none.
    bool Press(UiSystem& ui);
    // Adds the frame to this frame's immediate GUI; screenHeight for the GUI's top-left origin.
    void Draw(UiSystem& ui, int screenHeight);
    Entity* focused() const { return focus_.get(); }

private:
    struct Candidate {
        Entity* entity;
        Rect bounds;  // screen pixels
    };
    std::vector<Candidate> Candidates(UiSystem& ui) const;

    Handle<Entity> focus_;
};

}  // namespace vx
