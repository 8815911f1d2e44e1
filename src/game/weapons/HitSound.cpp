/*
 * Starts one random clip, then lets its pitch follow the time scale. Destruction is scheduled
 * before the early returns, so an emitter that plays nothing still goes away.
 */
#include "game/weapons/HitSound.h"

#include <algorithm>

#include "engine/Entity.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/audio/AudioSource.h"
#include "game/core/PrefKeys.h"

namespace vx::game {

VX_DESCRIBE(HitSound) { t.VX_FIELD(Sounds); }

void HitSound::OnStart() {
    world().Destroy(entity(), kLifeTime);
    AudioSource* source = entity()->GetComponent<AudioSource>();
    if (!source) return;
    // The floor holds only at the start: a time scale of 0.2 starts at 0.5, and OnFrame then sets
    // 0.2.
    source->pitch = std::max(world().time().timeScale, kLowestStartPitch);
    if (Sounds.empty() || Pref::soundKey.Get() != 0) return;
    source->clip = Sounds[Random::Range(0, static_cast<int>(Sounds.size()))];
    source->Play();
}

void HitSound::OnFrame() {
    if (AudioSource* source = entity()->GetComponent<AudioSource>()) source->pitch = world().time().timeScale;
}

}  // namespace vx::game
