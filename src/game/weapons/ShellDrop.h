#pragma once
// An ejected cartridge: clinks on each collision, with an optional puff where it lands.
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Entity.h"
#include "engine/audio/AudioClip.h"

namespace vx {
class AudioSource;
}

namespace vx::game {

class ShellDrop : public Behaviour {
    VX_COMPONENT(ShellDrop, Behaviour)
public:
    Handle<AudioSource> audiosource;
    Prefab ParticleHit;
    std::vector<AudioClip> Sounds;

    void OnStart() override;
    void OnFrame() override;
    void OnCollisionBegan(const Collision& collision) override;
};

}  // namespace vx::game
