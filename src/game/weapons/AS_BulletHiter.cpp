/*
 * Gives a hit receiver its own entity as root when none was set, and builds one-off sound emitters
 * at impact points.
 */
#include "game/weapons/AS_BulletHiter.h"

#include <memory>

#include "engine/World.h"
#include "engine/audio/AudioSource.h"
#include "game/weapons/HitSound.h"

namespace vx::game {

VX_DESCRIBE(AS_BulletHiter) {
    t.VX_FIELD(PositionFocusOffset)
        .VX_FIELD(ParticleHit)
        .VX_FIELD(RootObject)
        .VX_FIELD(Sounds)
        .VX_FIELD(Blood);
}

void AS_BulletHiter::OnCreate() {
    if (!RootObject) RootObject = Handle<Entity>(entity());
}

void AS_BulletHiter::AddAudio(const Vec3& point) {
    // Built detached and handed over last, so position, audio flags and clips are all set before
    // the world receives it.
    std::unique_ptr<Entity> emitter = world().NewDetachedEntity("SoundHit");
    emitter->transform().SetPosition(point);
    auto* source = emitter->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->spatial = true;
    emitter->AddComponent<HitSound>()->Sounds = Sounds;
    world().Attach(std::move(emitter));
}

}  // namespace vx::game
