#pragma once
// What game code does to the presentation model of an entity: fades, tweens, texts, images,
// the animator. Each step is null-safe: an entity without the part it needs is left alone.
#include <string>
#include <string_view>

#include "engine/Entity.h"
#include "engine/Math.h"
#include "engine/tween/Ease.h"

namespace vx::game::fx {

// Alpha of the entity's image or text to `alpha` over `seconds` (a new fade replaces a running one).
void FadeTo(Entity* e, float alpha, float seconds);
void MoveTo(Entity* e, const Vec3& position, float seconds, Ease ease, bool local);
void RotateTo(Entity* e, const Vec3& eulerDegrees, float seconds, Ease ease, bool local);

void SetText(Entity* e, std::string_view text);
std::string Text(const Entity* e);

void SetImageEnabled(Entity* e, bool on);
void SetClickTarget(Entity* e, bool on);
void SetFill(Entity* e, float amount);
void SetCanvasEnabled(Entity* e, bool on);

void SetAnimatorInt(Entity* e, std::string_view parameter, int value);

// Plays `clip` once on the entity's audio source.
void PlayOneShot(Entity* e, std::string_view clip);

}  // namespace vx::game::fx
