/*
 * Brings the stored energy count into range and draws it as text and bar. AssignHealth does all of
 * this; it runs shortly after start and again whenever RefreshDisplay is called after a change.
 */
#include "game/menus/TotalEnergy.h"

#include <fmt/format.h>

#include "engine/World.h"
#include "game/core/PrefKeys.h"
#include "game/core/SceneFx.h"

namespace vx::game {

VX_DESCRIBE(TotalEnergy) { t.VX_FIELD(totalEnergy).VX_FIELD(maxEnergy).VX_FIELD(energyBar).VX_OP(AssignHealth); }

void TotalEnergy::OnStart() { Schedule("AssignHealth", 0.1f); }

void TotalEnergy::AssignHealth() {
    // The key makes the grant happen once, so a count later spent down to 0 is not refilled here.
    if (Pref::energyAssignKey.Get() == 0) {
        Pref::NoOfEnergies.Set(kFull);
        Pref::energyAssignKey.Set(1);
    }
    if (Pref::NoOfEnergies.Get() > kFull - 1) Pref::NoOfEnergies.Set(kFull);
    const int count = Pref::NoOfEnergies.Get();
    fx::SetText(ref_(*this, totalEnergy, "totalEnergy"), fmt::format("{}/{}", count, maxEnergy));
    // Guards the division below; the text has already been written by then.
    if (maxEnergy <= 0) {
        ref_.Report(*this, "maxEnergy", "is not above 0; the bar shows empty");
        fx::SetFill(ref_(*this, energyBar, "energyBar"), 0);
        return;
    }
    // The casts keep the fraction: 7 of 10 fills 0.7, where integer division would give 0.
    fx::SetFill(ref_(*this, energyBar, "energyBar"), static_cast<float>(count) / static_cast<float>(maxEnergy));
}

void TotalEnergy::RefreshDisplay() {
    World* w = World::Current();
    Entity* display = w ? w->Find("EnergyBar") : nullptr;
    if (TotalEnergy* energy = display ? display->GetComponent<TotalEnergy>() : nullptr) energy->AssignHealth();
}

}  // namespace vx::game
