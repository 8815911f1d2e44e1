#pragma once
#include <array>
#include <optional>
#include <vector>

#include "engine/Behaviour.h"
#include "game/core/Refs.h"

namespace vx::game {

// The gun shop: eight slots in a scrolled row. Locked guns are bought with coins, owned ones
// equipped, and equipping starts the chosen level.
class GunSelection : public Behaviour {
    VX_COMPONENT(GunSelection, Behaviour)
public:
    static Handle<GunSelection> _instance;
    static int selectedGun;

    Handle<Entity> content;
    Handle<Entity> totalMoneyTxt;
    Handle<Entity> euipBtnAnimation, nextBtnAnimation;
    int gunIndex = 0;
    Handle<Entity> gun1, gun2, gun3, gun4, gun5, gun6, gun7, gun8;
    Handle<Entity> buybtn1, buybtn2, buybtn3, buybtn4, buybtn5, buybtn6, buybtn7, buybtn8;
    Handle<Entity> Cost1, cost2, cost3, cost4, cost5, cost6, cost7, cost8;
    std::vector<int> allCosts;  // price per gun index

    void OnStart() override;
    void OnFrame() override;
    void Gun0Selection();
    void Gun1Selection() { GunSelect(1); }
    void Gun2Selection() { GunSelect(2); }
    void Gun3Selection() { GunSelect(3); }
    void Gun4Selection() { GunSelect(4); }
    void Gun6Selection() { GunSelect(6); }
    void Gun7Selection() { GunSelect(7); }
    void Gun8Selection() { GunSelect(8); }
    void OnLoadGame();
    void checkzy();
    void scrollHandle();
    // Shows the stored coin total (also after an energy refill on this screen).
    void ShowCoins();

    // Shop slot (1-8) of a gun index; the launcher (5) has none.
    static std::optional<int> SlotOfGun(int gun);
    static int GunOfSlot(int slot);
    // Row position for a "gunindex"; none where the row stays.
    static std::optional<float> RowX(int gunindex);

private:
    void GunSelect(int gun);
    void Buy(int gun, int slot, int price);
    Entity* SelectButton(int slot) const;
    Entity* BuyButton(int slot) const;
    Entity* CostLabel(int slot) const;
    void ShowOwned(int slot);
    RefCheck ref_;
};

}  // namespace vx::game
