/*
 * Builds its own looping audio source in code, then settles which clip it plays. OnCreate adds the
 * source with the first clip, and OnStart swaps the clip if the stored choice asks for it and
 * starts playback again.
 */
#include "game/menus/playBgSound.h"

#include "engine/Entity.h"
#include "engine/audio/AudioSource.h"
#include "game/core/PrefKeys.h"

namespace vx::game {

VX_DESCRIBE(playBgSound) { t.VX_FIELD(a).VX_FIELD(b).VX_FIELD(vol); }

void playBgSound::OnCreate() {
    // Fields first: the source plays as soon as it joins the active entity.
    auto source = std::make_unique<AudioSource>();
    source->playOnAwake = true;
    source->clip = a;
    source->loop = true;
    source->volume = vol;
    source->spatial = false;
    // The entity takes ownership; bg only refers to the source.
    bg = static_cast<AudioSource*>(entity()->AddComponent(std::move(source)));
}

void playBgSound::OnStart() {
    AudioSource* source = bg.get();
    if (!source) return;
    const int choice = Pref::PlaybgSound.Get();
    // Any other stored value keeps the clip set in OnCreate.
    if (choice == 0) source->clip = a;
    else if (choice == 1) source->clip = b;
    source->loop = true;
    source->Play();
}

}  // namespace vx::game
