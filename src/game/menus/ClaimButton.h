#pragma once
#include <string>

#include "game/menus/SpriteButtonLook.h"

namespace vx::game {

class ButtonEventCaller;

// One sprite button: the message it sends when pressed, and where to. Its own idea of its looks
// (the fields it shares with the hit-tester) is not what the hit-testing uses.
class ClaimButton : public SpriteButtonLook {
    VX_COMPONENT(ClaimButton, SpriteButtonLook)
public:
    std::string MethodToCall;
    Handle<Entity> messageToOther;  // empty: the ButtonEventCaller's own object
    Handle<ButtonEventCaller> buttonEventCaller;

    void OnStart() override;
};

}  // namespace vx::game
