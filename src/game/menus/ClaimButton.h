#pragma once
#include <string>

#include "engine/Behaviour.h"
#include "engine/render/Camera.h"

namespace vx::game {

class ButtonEventCaller;

// One sprite button: the message it sends when pressed, and where to.
class ClaimButton : public Behaviour {
    VX_COMPONENT(ClaimButton, Behaviour)
public:
    std::string MethodToCall;
    Handle<Entity> messageToOther;  // empty: the ButtonEventCaller's own object
    Handle<ButtonEventCaller> buttonEventCaller;

    // The button's own idea of its looks; the hit-testing does not use them.
    Vec3 defaultScale{1};
    Vec3 clickScale{1};
    Color defaultColor{1, 1, 1, 1};
    Color clickColor{1, 1, 0.5f, 0.5f};
    Handle<Camera> cam;
    Handle<Entity> currentButton;
    bool buttonState = false;

    void OnStart() override;
};

}  // namespace vx::game
