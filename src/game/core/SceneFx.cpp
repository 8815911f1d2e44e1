// The presentation model (images, texts, tweens, animator, audio) is not in the engine yet:
// until it is, these steps do nothing.
#include "game/core/SceneFx.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"

namespace vx::game::fx {
void FadeTo(Entity*, float, float) {}
void MoveTo(Entity*, const Vec3&, float, Ease, bool) {}
void RotateTo(Entity*, const Vec3&, float, Ease, bool) {}
void SetText(Entity*, std::string_view) {}
std::string Text(const Entity*) { return {}; }
void SetImageEnabled(Entity*, bool) {}
void SetClickTarget(Entity*, bool) {}
void SetFill(Entity*, float) {}
void SetCanvasEnabled(Entity*, bool) {}
void SetAnimatorInt(Entity* e, std::string_view parameter, int value) {
    if (Animator* animator = e ? e->GetComponent<Animator>() : nullptr) animator->SetInteger(std::string(parameter), value);
}

void PlayOneShot(Entity* e, std::string_view clip) {
    if (AudioSource* source = e ? e->GetComponent<AudioSource>() : nullptr) source->PlayOneShot(AudioClip{std::string(clip)});
}
}
