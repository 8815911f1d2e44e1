#pragma once
#include "engine/Component.h"
#include "engine/audio/AudioClip.h"

namespace vx {

// Plays sound clips from an entity. A sound plays for its clip's length divided by the pitch
// (unscaled time, standing still while audio is paused); looping sounds play until stopped.
class AudioSource : public Component {
    VX_COMPONENT(AudioSource, Component)
public:
    AudioClip clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = true;  // plays whenever it becomes active in the hierarchy
    bool spatial = false;     // positional; else flat
    bool mute = false;
    bool enabled = true;

    // Plays `clip` from its start, replacing this source's previous clip sound.
    void Play();
    // Plays `oneShot` once beside whatever else plays, at volume × volumeScale; never loops.
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1);
    // Stops every sound of this source, one-shots included.
    void Stop();
    // True while any sound of this source plays.
    bool isPlaying() const;
    // Disabling stops the source's sounds.
    void SetEnabled(bool on);

    // A one-off positional sound at a point: a temporary entity "One shot audio" that removes
    // itself when the clip has played.
    static void PlayClipAtPoint(const AudioClip& clip, const Vec3& position, float volume = 1);

    void OnActiveChanged(bool active) override;
    void OnDetached() override;
};

// Hears for the player; put it on the main camera's entity. The first active one is used.
class AudioListener : public Component {
    VX_COMPONENT(AudioListener, Component)
public:
    void OnActiveChanged(bool active) override;
    void OnDetached() override;
};

}  // namespace vx
