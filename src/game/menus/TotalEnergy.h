#pragma once
#include "engine/Behaviour.h"
#include "game/core/Refs.h"

namespace vx::game {

// The energy display: the count over the maximum as text and as a bar. Grants the first ten
// energies the first time it shows, and caps the stored count at ten. It sits on the object
// named "EnergyBar", where the refill popup finds it.
class TotalEnergy : public Behaviour {
    VX_COMPONENT(TotalEnergy, Behaviour)
public:
    Handle<Entity> totalEnergy;
    int maxEnergy = 10;
    Handle<Entity> energyBar;

    static constexpr int kFull = 10;

    void OnStart() override;
    void AssignHealth();

    // AssignHealth on the display named "EnergyBar", if the scene has one.
    static void RefreshDisplay();

private:
    RefCheck ref_;
};

}  // namespace vx::game
