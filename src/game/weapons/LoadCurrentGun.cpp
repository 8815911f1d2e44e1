/*
 * Polls the catalogue every frame and rewrites the slot's widgets, so a purchase shows without any
 * notification.
 */
#include "game/weapons/LoadCurrentGun.h"

#include "engine/Entity.h"
#include "game/core/SceneFx.h"
#include "game/weapons/GunCatalogue.h"

namespace vx::game {

VX_DESCRIBE(LoadCurrentGun) { t.VX_FIELD(gunIndx).VX_FIELD(equipText).VX_FIELD(Buybtn).VX_FIELD(cash); }

void LoadCurrentGun::OnFrame() {
    if (!GunCatalogue::IsUnlocked(gunIndx)) {
        // Gun 1's slot keeps the label the scene gave it.
        if (gunIndx != 1) fx::SetText(equipText.get(), "BUY");
        return;
    }
    fx::SetText(equipText.get(), "");
    // The button and price are only hidden here, not shown again, and they are left alone while
    // this gun is the stored selection.
    if (GunCatalogue::StoredSelection() != gunIndx) {
        if (Entity* e = Buybtn.get()) e->SetActive(false);
        if (Entity* e = cash.get()) e->SetActive(false);
    }
}

}  // namespace vx::game
