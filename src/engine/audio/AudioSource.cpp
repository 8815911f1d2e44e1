/*
 * Turns calls and changes of activity on a source into voices of the world's Audio system, and
 * enters listeners there while they are active. Sources hold no playing state of their own:
 * isPlaying asks Audio. Paths that start something use GetSystem, while those that stop or ask use
 * FindSystem and do nothing when there is no Audio.
 */
#include "engine/audio/AudioSource.h"

#include "engine/Entity.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/audio/Audio.h"

namespace vx {

VX_DESCRIBE(AudioSource) {
    t.VX_FIELD(clip).VX_FIELD(volume).VX_FIELD(pitch).VX_FIELD(loop).VX_FIELD(playOnAwake).VX_FIELD(spatial)
        .VX_FIELD(mute).VX_FIELD(enabled).VX_OP(Play).VX_OP(Stop);
}

VX_DESCRIBE(AudioListener) {}

namespace {
bool CanPlay(const AudioSource& s) {
    if (s.enabled && s.entity()->IsActiveInHierarchy()) return true;
    Log::Warning("'{}': a disabled or inactive audio source cannot play", s.entity()->Path());
    return false;
}
}  // namespace

void AudioSource::Play() {
    // An empty clip is passed over silently, but a disabled or inactive source gets a warning.
    if (clip.empty() || !CanPlay(*this)) return;
    world().GetSystem<Audio>().Start(*this, clip, 1, false);
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    if (oneShot.empty()) {
        Log::Warning("'{}': PlayOneShot was given no clip", entity()->Path());
        return;
    }
    if (!CanPlay(*this)) return;
    world().GetSystem<Audio>().Start(*this, oneShot, volumeScale, true);
}

void AudioSource::Stop() {
    if (Audio* audio = world().FindSystem<Audio>()) audio->StopAll(*this);
}

bool AudioSource::isPlaying() const {
    const Audio* audio = world().FindSystem<Audio>();
    return audio && audio->IsPlaying(*this);
}

void AudioSource::SetEnabled(bool on) {
    if (enabled == on) return;
    // Changed before Play is called, because CanPlay refuses a source that is not enabled.
    enabled = on;
    if (!on) Stop();
    else if (playOnAwake && entity()->IsActiveInHierarchy()) Play();
}

void AudioSource::PlayClipAtPoint(const AudioClip& clip, const Vec3& position, float volume) {
    World* w = World::Current();
    if (!w || clip.empty()) return;
    Entity* e = w->CreateEntity("One shot audio");
    e->transform().SetPosition(position);
    auto* s = e->AddComponent<AudioSource>();
    s->clip = clip;
    s->volume = volume;
    s->spatial = true;
    // Turned off so that a later activation of the entity does not start the clip a second time.
    s->playOnAwake = false;
    // Comes after the settings above, since Start reads volume, pitch and spatial at once.
    s->Play();
    // The entity lives for the clip's length; an unknown clip gives a delay of 0.
    w->Destroy(e, AudioClips::Length(clip.name).value_or(0.0f));
}

void AudioSource::OnActiveChanged(bool active) {
    // The empty clip is tested here so that a source without one does not reach CanPlay.
    if (!active) Stop();
    else if (playOnAwake && enabled && !clip.empty()) Play();
}

// Ends the voices while the source still exists, as Audio matches them by its address.
void AudioSource::OnDetached() { Stop(); }

void AudioListener::OnActiveChanged(bool active) {
    if (active) world().GetSystem<Audio>().AddListener(*this);
    else if (Audio* audio = world().FindSystem<Audio>()) audio->RemoveListener(*this);
}

void AudioListener::OnDetached() {
    if (Audio* audio = world().FindSystem<Audio>()) audio->RemoveListener(*this);
}

}  // namespace vx
