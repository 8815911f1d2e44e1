#pragma once
// The short-lived emitter of a hit sound: plays one of its clips at the pitch of the game's
// time scale (so slow motion slows the sound too) and removes itself after a second.
#include <vector>

#include "engine/Behaviour.h"
#include "engine/audio/AudioClip.h"

namespace vx::game {

class HitSound : public Behaviour {
    VX_COMPONENT(HitSound, Behaviour)
public:
    std::vector<AudioClip> Sounds;

    static constexpr float kLifeTime = 1;
    static constexpr float kLowestStartPitch = 0.5f;

    void OnStart() override;
    void OnFrame() override;
};

}  // namespace vx::game
