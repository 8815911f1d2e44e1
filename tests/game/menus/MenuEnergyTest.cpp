// The energy display and its refill popup on the two menu screens that carry them.
#include "game/core/PrefKeys.h"
#include "game/menus/MenuScenes.h"

namespace vx::game::test {
namespace {

// The paths that differ between the two screens. The refill popup is found at the scene root under
// the same name on both.
struct EnergyScreen {
    const char* scene;
    const char* canvas;
    const char* coins;  // the screen's coin text
};

class MenuEnergy : public MenuSceneTest, public ::testing::WithParamInterface<EnergyScreen> {};

// The refill costs 1000 coins, so 1500 become 500, and energy goes from 3 to the full 10. Both
// texts must change at once, without a reload.
TEST_P(MenuEnergy, RefillForCoinsRefreshesThisScreensCoinText) {
    const EnergyScreen& s = GetParam();
    // These two prefs keep the reward popup and the shop's first-visit hints out of the way.
    Pref::rewardClaimed.Set(1);
    Pref::showTutorial.Set(1);
    Pref::energyAssignKey.Set(1);
    Pref::NoOfEnergies.Set(3);
    Pref::totalMoney.Set(1500);
    ASSERT_TRUE(Load(s.scene));
    Seconds(0.6);  // the display's first refresh and the fade-in
    const std::string bar = std::string(s.canvas) + "/EnergyBar";
    EXPECT_EQ(TextAt(bar + "/Bar/Count"), "3/10");
    ASSERT_TRUE(Click(bar + "/AddButton"));
    // Asserted because the refill button below can be pressed only while the popup is open.
    ASSERT_TRUE(At("RefillEnergyPopUp")->IsActiveSelf());
    ASSERT_TRUE(Click("RefillEnergyPopUp/Panel/BuyEnergyStuff/RefillButton"));
    EXPECT_EQ(Pref::totalMoney.Get(), 500);
    EXPECT_EQ(Pref::NoOfEnergies.Get(), 10);
    // The popup is shared, so this shows that it refreshes the coin text of the screen it was
    // opened on.
    EXPECT_EQ(TextAt(s.coins), "500");
    EXPECT_EQ(TextAt(bar + "/Bar/Count"), "10/10");
    EXPECT_FALSE(At("RefillEnergyPopUp")->IsActiveSelf());
    EXPECT_THAT(Errors(), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Menus, MenuEnergy,
                         ::testing::Values(EnergyScreen{"LevelSelection", "LevelCanvas", "LevelCanvas/Coins/TotalCoins"},
                                           EnergyScreen{"GunSelection", "ShopCanvas", "ShopCanvas/Coins/TotalCoins"}));

}  // namespace
}  // namespace vx::game::test
