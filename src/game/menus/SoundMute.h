#pragma once
#include "engine/Behaviour.h"

namespace vx::game {

// The sound-effects switch of the settings screen ("soundKey": 0 on, 1 off).
class SoundMute : public Behaviour {
    VX_COMPONENT(SoundMute, Behaviour)
public:
    Handle<Entity> soundOnTxt;
    Handle<Entity> SoundOffTxt;

    void OnStart() override;
    void SoundCheck();

private:
    void ShowLabels();
};

}  // namespace vx::game
