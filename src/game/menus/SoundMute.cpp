/*
 * Flips the stored sound switch and shows the label that matches it; it touches no audio source
 * itself.
 */
#include "game/menus/SoundMute.h"

#include "engine/Entity.h"
#include "game/core/PrefKeys.h"

namespace vx::game {

VX_DESCRIBE(SoundMute) { t.VX_FIELD(soundOnTxt).VX_FIELD(SoundOffTxt).VX_OP(SoundCheck); }

void SoundMute::OnStart() { ShowLabels(); }

void SoundMute::SoundCheck() {
    // A value other than 0 or 1 is left alone, and ShowLabels shows it as off.
    const int key = Pref::soundKey.Get();
    if (key == 0) Pref::soundKey.Set(1);
    else if (key == 1) Pref::soundKey.Set(0);
    ShowLabels();
}

void SoundMute::ShowLabels() {
    const bool on = Pref::soundKey.Get() == 0;
    if (Entity* e = soundOnTxt.get()) e->SetActive(on);
    if (Entity* e = SoundOffTxt.get()) e->SetActive(!on);
}

}  // namespace vx::game
