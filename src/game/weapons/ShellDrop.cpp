/*
 * Settles on an audio source at the start and keeps its pitch at the time scale. Sound and puff
 * are independent, so a shell without clips or a source can still raise a puff.
 */
#include "game/weapons/ShellDrop.h"

#include "engine/Random.h"
#include "engine/World.h"
#include "engine/audio/AudioSource.h"

namespace vx::game {

VX_DESCRIBE(ShellDrop) { t.VX_FIELD(audiosource).VX_FIELD(ParticleHit).VX_FIELD(Sounds); }

void ShellDrop::OnStart() {
    // The entity's own source replaces the assigned one; if it has none, or there are no clips,
    // the assigned handle stays.
    if (!Sounds.empty())
        if (AudioSource* own = entity()->GetComponent<AudioSource>()) audiosource = own;
}

void ShellDrop::OnFrame() {
    if (AudioSource* source = audiosource.get()) source->pitch = world().time().timeScale;
}

void ShellDrop::OnCollisionBegan(const Collision&) {
    if (AudioSource* source = audiosource.get(); source && !Sounds.empty())
        source->PlayOneShot(Sounds[Random::Range(0, static_cast<int>(Sounds.size()))]);
    if (ParticleHit.empty()) return;
    if (Entity* puff = world().Instantiate(ParticleHit, transform().position(), transform().rotation()))
        world().Destroy(puff, 3);
}

}  // namespace vx::game
