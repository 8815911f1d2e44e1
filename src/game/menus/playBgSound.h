#pragma once
#include "engine/Behaviour.h"
#include "engine/audio/AudioSource.h"

namespace vx::game {

// A looping flat background sound with two alternative clips, chosen by "PlaybgSound".
class playBgSound : public Behaviour {
    VX_COMPONENT(playBgSound, Behaviour)
public:
    AudioClip a;
    AudioClip b;
    float vol = 1;
    Handle<AudioSource> bg;

    void OnCreate() override;
    void OnStart() override;
};

}  // namespace vx::game
