/*
 * Plays the entity's AudioSource on start if the stored musicKey is 0, the value for music on.
 */
#include "game/menus/MusicBgCheck.h"

#include "engine/Entity.h"
#include "engine/audio/AudioSource.h"
#include "game/core/PrefKeys.h"

namespace vx::game {

VX_DESCRIBE(MusicBgCheck) {}

void MusicBgCheck::OnStart() {
    if (Pref::musicKey.Get() != 0) return;
    if (AudioSource* source = entity()->GetComponent<AudioSource>()) source->Play();
}

}  // namespace vx::game
