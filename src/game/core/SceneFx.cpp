/*
 * Applies small presentation changes to one entity. The tween calls check the entity and pass
 * time, easing and space on as options, while the other functions fetch the component they need
 * through Part() and change it directly. Nothing is reported when a part is missing, so a caller
 * cannot tell from here that a step had no effect.
 */
#include "game/core/SceneFx.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vx::game::fx {
namespace {

// Folds a null entity and a missing component into one null result, so callers need a single test.
template <class T>
T* Part(const Entity* e) {
    return e ? e->GetComponent<T>() : nullptr;
}

}  // namespace

void FadeTo(Entity* e, float alpha, float seconds) {
    if (e) Tween::FadeTo(e, alpha, {.time = seconds});
}

void MoveTo(Entity* e, const Vec3& position, float seconds, Ease ease, bool local) {
    if (e) Tween::MoveTo(e, position, {.time = seconds, .ease = ease, .local = local});
}

void RotateTo(Entity* e, const Vec3& eulerDegrees, float seconds, Ease ease, bool local) {
    if (e) Tween::RotateTo(e, eulerDegrees, {.time = seconds, .ease = ease, .local = local});
}

void SetText(Entity* e, std::string_view text) {
    // The `vx::` is needed: inside this namespace plain `Text` names the function below, not the
    // component.
    if (vx::Text* t = Part<vx::Text>(e)) t->text = std::string(text);
}

std::string Text(const Entity* e) {
    const vx::Text* t = Part<vx::Text>(e);
    // An entity without a text component and one whose text is empty give the same result.
    return t ? t->text : std::string();
}

void SetImageEnabled(Entity* e, bool on) {
    if (Image* image = Part<Image>(e)) image->enabled = on;
}

void SetClickTarget(Entity* e, bool on) {
    // Changes only whether the image takes clicks; whether it is drawn stays with
    // SetImageEnabled().
    if (Image* image = Part<Image>(e)) image->raycastTarget = on;
}

void SetFill(Entity* e, float amount) {
    if (Image* image = Part<Image>(e)) image->fillAmount = amount;
}

void SetCanvasEnabled(Entity* e, bool on) {
    if (Canvas* canvas = Part<Canvas>(e)) canvas->enabled = on;
}

void SetAnimatorInt(Entity* e, std::string_view parameter, int value) {
    if (Animator* animator = Part<Animator>(e)) animator->SetInteger(std::string(parameter), value);
}

void PlayOneShot(Entity* e, std::string_view clip) {
    if (AudioSource* source = Part<AudioSource>(e)) source->PlayOneShot(AudioClip{std::string(clip)});
}

}  // namespace vx::game::fx
