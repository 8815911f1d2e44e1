#pragma once
#include <string_view>

#include "engine/Behaviour.h"
#include "game/core/Refs.h"

namespace vx::game {

// A full-screen image that fades the screen in when it starts and out before a scene change.
class BgFade : public Behaviour {
    VX_COMPONENT(BgFade, Behaviour)
public:
    static Handle<BgFade> mee;

    Handle<Entity> fadeBg;
    float fadeInTime = 0.5f;
    float fadeOutTime = 0.3f;

    void OnStart() override;
    void FadeIn();
    void FadeOut();

    // FadeOut of the fade on the active object with this name; nothing when there is none.
    static void FadeOutNamed(std::string_view objectName);

private:
    RefCheck ref_;
};

}  // namespace vx::game
