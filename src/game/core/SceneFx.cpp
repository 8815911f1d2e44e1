// The presentation model (images, texts, tweens, animator, audio) is not in the engine yet:
// until it is, these steps do nothing.
#include "game/core/SceneFx.h"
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
void SetAnimatorInt(Entity*, std::string_view, int) {}
void PlayOneShot(Entity*, std::string_view) {}
}
