#pragma once
#include "engine/Behaviour.h"

namespace vx::game {

// Scene music that starts only while the music switch is on.
class MusicBgCheck : public Behaviour {
    VX_COMPONENT(MusicBgCheck, Behaviour)
public:
    void OnStart() override;
};

}  // namespace vx::game
