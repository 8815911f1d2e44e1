/*
 * Fades a full-screen image by tweening its alpha, to 0 when the screen starts and to 1 before it
 * is left. Other code can reach it through the static mee or, by object name, through
 * FadeOutNamed.
 */
#include "game/menus/BgFade.h"

#include "engine/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"

namespace vx::game {

Handle<BgFade> BgFade::mee;

VX_DESCRIBE(BgFade) {
    t.VX_FIELD(fadeBg).VX_FIELD(fadeInTime).VX_FIELD(fadeOutTime).VX_STATIC(mee).VX_OP(FadeIn).VX_OP(FadeOut);
}

void BgFade::OnStart() {
    mee = this;
    if (Entity* bg = ref_(*this, fadeBg, "fadeBg")) {
        if (auto* rect = bg->GetComponent<RectTransform>()) rect->Stretch();
    }
    FadeIn();
}

void BgFade::FadeIn() {
    if (Entity* bg = ref_(*this, fadeBg, "fadeBg")) Tween::FadeTo(bg, 0, {.time = fadeInTime, .ease = Ease::Linear});
}

// Only starts the tween; a caller that changes scene has to wait for it, as LoadCurrentLevel does
// with its 0.3 s.
void BgFade::FadeOut() {
    if (Entity* bg = ref_(*this, fadeBg, "fadeBg")) Tween::FadeTo(bg, 1, {.time = fadeOutTime, .ease = Ease::Linear});
}

void BgFade::FadeOutNamed(std::string_view objectName) {
    World* w = World::Current();
    Entity* e = w ? w->Find(objectName) : nullptr;
    if (!e) return;
    if (BgFade* fade = e->GetComponent<BgFade>()) fade->FadeOut();
}

}  // namespace vx::game
