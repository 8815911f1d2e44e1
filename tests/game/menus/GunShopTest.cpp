// The gun shop as shipped: buying, equipping, starting the level, the row's scroll position.
#include <cmath>
#include <limits>

#include "game/core/PrefKeys.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/Loading.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MenuScenes.h"
#include "game/weapons/GunCatalogue.h"
#include "game/weapons/GunSelection.h"

namespace vx::game::test {
namespace {

using ::testing::IsEmpty;

// The base constructor wipes the prefs, so a test writes what it needs and then calls Open(). shop
// points into the loaded scene; tests that load the scene again read through paths afterwards and
// leave the pointer alone.
class GunShopTest : public MenuSceneTest {
protected:
    // ASSERT_TRUE leaves just this helper, not the test that called it: after a failed load the
    // test is marked failed but runs on with shop still null.
    void Open() {
        ASSERT_TRUE(Load("GunSelection"));
        Frames(1);
        shop = GunSelection::_instance.get();
        ASSERT_TRUE(shop);
    }
    // Slots count from 1 and guns from 0, and gun 5 has no slot between guns 4 and 6. So gun 2 is
    // in slot 3, while gun 6 is in slot 6 and gun 7 in slot 7. Own() takes a gun number, Owned() a
    // slot number.
    static std::string Slot(int slot) { return "ShopCanvas/GunRow/Content/Slot" + std::to_string(slot); }
    // Reads what the player sees, not the stored pref. All three signs must agree, so a slot
    // updated halfway counts as not owned.
    bool Owned(int slot) const {
        return Get<vx::Button>(Slot(slot) + "/Select")->interactable && !At(Slot(slot) + "/Buy")->IsActiveSelf() &&
               !At(Slot(slot) + "/Cost")->IsActiveSelf();
    }
    float RowX() const { return At("ShopCanvas/GunRow/Content")->transform().localPosition().x; }
    static void Own(int gun) { GunCatalogue::SetUnlocked(gun, true); }

    GunSelection* shop = nullptr;
};

struct PurchaseCase {
    int coins;
    int price;
    bool bought;
};

class Purchase : public GunShopTest, public ::testing::WithParamInterface<PurchaseCase> {};

// The cases sit on both sides of the boundary: 1000 coins buy at a price of 1000 and leave 0, 999
// do not and stay 999. With 5000 coins 4000 remain.
TEST_P(Purchase, HappensOnlyWhenTheCoinsCoverThePrice) {
    const PurchaseCase& c = GetParam();
    Pref::showTutorial.Set(1);
    Pref::totalMoney.Set(c.coins);
    Open();
    // The price list belongs to the loaded shop, so it can be overwritten only after Open(). That
    // keeps the cases independent of the shipped price of gun 2.
    shop->allCosts[2] = c.price;
    shop->Gun2Selection();
    EXPECT_EQ(GunCatalogue::IsUnlocked(2), c.bought);
    EXPECT_EQ(Pref::totalMoney.Get(), c.bought ? c.coins - c.price : c.coins);
    EXPECT_EQ(TextAt("ShopCanvas/Coins/TotalCoins"), std::to_string(Pref::totalMoney.Get()));
    // Gun 2 is shown in slot 3.
    EXPECT_EQ(Owned(3), c.bought);
    EXPECT_EQ(Pref::currentGunSelected.Get(), c.bought ? 2 : 0);
    // Longer than the one second an owned gun needs to start the level, so a start set off by the
    // purchase would show here.
    Seconds(1.5);
    EXPECT_EQ(Active(), "GunSelection") << "buying never starts the level";
}

INSTANTIATE_TEST_SUITE_P(Shop, Purchase,
                         ::testing::Values(PurchaseCase{1000, 1000, true}, PurchaseCase{999, 1000, false},
                                           PurchaseCase{5000, 1000, true}, PurchaseCase{0, 1, false}));

// The same gun is pressed twice: the first press pays and equips, the second finds it owned and
// starts the level.
TEST_F(GunShopTest, BuyingEquipsAndPressingAgainStartsTheLevelASecondLater) {
    LevelSelection::selectedLevel = 7;
    Pref::showTutorial.Set(1);
    Pref::totalMoney.Set(6000);
    Open();
    // Taken from the shop itself, so the test holds for any price that 6000 coins cover.
    const int price = shop->allCosts[1];
    EXPECT_TRUE(Click(Slot(2) + "/Buy"));
    EXPECT_EQ(Pref::totalMoney.Get(), 6000 - price);
    EXPECT_EQ(GunSelection::selectedGun, 1);
    EXPECT_EQ(Pref::gunindex.Get(), 1);
    EXPECT_TRUE(Owned(2));
    Seconds(1.2);
    EXPECT_EQ(Active(), "GunSelection");

    EXPECT_TRUE(Click(Slot(2) + "/Select")) << "the select button works once the gun is owned";
    // The two waits bracket the delay: still in the shop after 0.9 s, gone after 1.05 s.
    Seconds(0.9);
    EXPECT_EQ(Active(), "GunSelection");
    Seconds(0.15);
    EXPECT_EQ(Active(), "Loading");
    EXPECT_EQ(Loading::nextlevel, "Level7");
    EXPECT_EQ(Pref::currentGunSelected.Get(), 1);
    EXPECT_EQ(Pref::totalMoney.Get(), 6000 - price) << "equipping costs nothing";
}

// showTutorial is left unset here, which is what makes this a first visit; most other tests set it
// to 1 to skip the hints.
TEST_F(GunShopTest, SlotOneStartsAtOnceAndEndsTheFirstVisitHints) {
    LevelSelection::selectedLevel = 1;
    Open();
    EXPECT_EQ(Pref::currentGunSelected.Get(), 10) << "nothing equipped yet";
    EXPECT_TRUE(Log::Contains("show tutorial now"));
    EXPECT_TRUE(At(Slot(1) + "/EquipHint")->IsActiveSelf());
    EXPECT_FALSE(At("ShopCanvas/NextHint")->IsActiveSelf());
    // Opening the shop is enough to store gun 0 as unlocked; nothing has been pressed yet.
    EXPECT_EQ(Prefs::GetString(Pref::GunUnlockedKey(0)), "unlocked");

    EXPECT_TRUE(Click(Slot(1) + "/Select"));
    EXPECT_EQ(Pref::showTutorial.Get(), 1);
    EXPECT_EQ(Pref::currentGunSelected.Get(), 0);
    // The two frames stepped inside Click() are all the time that passes before the scene has
    // changed.
    EXPECT_EQ(Active(), "Loading") << "no delay for the first slot";
    EXPECT_EQ(Loading::nextlevel, "Level1");
}

// The operation is called directly because Click() steps frames, and by then the loading screen
// would have replaced the hints under test.
TEST_F(GunShopTest, HintsSwapOnTheFirstEquip) {
    Open();
    // A value other than 0, so that the 0 expected below proves the press wrote it.
    shop->gunIndex = 4;
    // As the first press on slot 1 runs, before the level loads:
    shop->Gun0Selection();
    EXPECT_FALSE(At(Slot(1) + "/EquipHint")->IsActiveSelf());
    EXPECT_TRUE(At("ShopCanvas/NextHint")->IsActiveSelf());
    EXPECT_EQ(shop->gunIndex, 0);
    EXPECT_EQ(GunSelection::selectedGun, 0);
}

// Guns 1, 2, 3, 4 and 6 fill slots 2 to 6 without a gap, which makes gunindex 5, and the row table
// gives -574 for 5.
TEST_F(GunShopTest, ReopenedAfterBuyingSlotsTwoToSixTheRowShowsSlotSix) {
    Pref::showTutorial.Set(1);
    Pref::totalMoney.Set(1'000'000);
    Open();
    for (int gun : {1, 2, 3, 4, 6}) shop->Call("Gun" + std::to_string(gun) + "Selection");
    ASSERT_EQ(Pref::gunindex.Get(), 5);
    // The second load builds a new row, so its position must come from what was stored.
    ASSERT_TRUE(Load("GunSelection"));
    Frames(1);
    EXPECT_TRUE(Owned(6));
    EXPECT_FALSE(Owned(7));
    EXPECT_FLOAT_EQ(RowX(), -574);
    EXPECT_TRUE(Log::Contains("here"));
    EXPECT_EQ(MainMenu::currentSceneLoaded, "GunSelection");
}

// The index counts owned slots from slot 2 up to the first gap. Slots 2 and 3 give 2, and slots 6
// and 7 behind the locked slot 4 add nothing, so the row goes to 532 as the table says for 2.
TEST_F(GunShopTest, ScrollIndexStopsAtTheFirstLockedSlot) {
    Pref::showTutorial.Set(1);
    for (int gun : {1, 2, 6, 7}) Own(gun);  // slots 2, 3, 6, 7: slot 4 is locked
    Open();
    EXPECT_EQ(Pref::gunindex.Get(), 2);
    EXPECT_FLOAT_EQ(RowX(), 532);
    EXPECT_TRUE(Owned(6)) << "ownership shows whatever the scroll index";
    EXPECT_FALSE(Owned(4));
}

// No gun beyond the first is owned, so gunindex is 0 and the table has no position; the stored one
// is used instead.
TEST_F(GunShopTest, GunIndexZeroKeepsThePositionOfTheLastVisit) {
    Pref::showTutorial.Set(1);
    Open();
    At("ShopCanvas/GunRow/Content")->transform().SetLocalPosition({-321, -9.53f, 0});
    // This frame must run before the reload, because it is what writes -321 to the pref.
    Frames(1);
    EXPECT_FLOAT_EQ(Pref::CurrentPosition.Get(), -321) << "stored every frame";
    ASSERT_TRUE(Load("GunSelection"));
    Frames(1);
    EXPECT_FLOAT_EQ(RowX(), -321);
}

// NAN marks a case without a position. It never equals itself, so the test has to ask isnan rather
// than compare.
struct RowCase {
    int gunindex;
    float x;  // NAN: the row stays
};

class RowPosition : public ::testing::TestWithParam<RowCase> {};

// RowX is static and needs no scene, hence the plain fixture. The steps are uneven, 378 from index
// 1 to 2 but 184 from 6 to 7, so every entry from 1 to 7 is listed.
TEST_P(RowPosition, FollowsTheTable) {
    const std::optional<float> x = GunSelection::RowX(GetParam().gunindex);
    if (std::isnan(GetParam().x)) EXPECT_FALSE(x.has_value());
    else EXPECT_EQ(x, GetParam().x);
}

INSTANTIATE_TEST_SUITE_P(Shop, RowPosition,
                         ::testing::Values(RowCase{0, NAN}, RowCase{1, 910}, RowCase{2, 532}, RowCase{3, 156}, RowCase{4, -209},
                                           RowCase{5, -574}, RowCase{6, -946}, RowCase{7, -1130}, RowCase{8, NAN},
                                           RowCase{42, NAN}, RowCase{-1, NAN}));

TEST_F(GunShopTest, SlotLabelsFollowWhatIsOwned) {
    Pref::showTutorial.Set(1);
    // A value is present but is not "unlocked". A check for mere presence would show slot 4 as
    // owned.
    Prefs::SetString(Pref::GunUnlockedKey(3), "locked");
    Own(6);
    Open();
    Frames(1);
    EXPECT_EQ(TextAt(Slot(3) + "/Buy/EquipText"), "BUY");
    EXPECT_EQ(TextAt(Slot(4) + "/Buy/EquipText"), "BUY") << "\"locked\" is not owned";
    EXPECT_EQ(TextAt(Slot(2) + "/Buy/EquipText"), "UNLOCK") << "gun 1 keeps the label the scene gave it";
    // TextAt answers "<no text>" for a missing label, so the empty string proves that the label is
    // there and was cleared.
    EXPECT_EQ(TextAt(Slot(6) + "/Buy/EquipText"), "");
    EXPECT_FALSE(At(Slot(6) + "/Buy")->IsActiveSelf());
    EXPECT_TRUE(At(Slot(3) + "/Cost")->IsActiveSelf());
}

TEST_F(GunShopTest, PricesLetTheCampaignBuyTheGunsInOrder) {
    Open();
    const std::vector<int>& cost = shop->allCosts;
    // Guards the index 8 used below.
    ASSERT_GE(cost.size(), 9u);
    // Gun 5 is left out because it has no slot.
    const int order[] = {1, 2, 3, 4, 6, 7, 8};
    for (size_t i = 1; i < std::size(order); ++i) EXPECT_GT(cost[order[i]], cost[order[i - 1]]) << order[i];
    // The price on the label must be the one the shop charges.
    for (int gun : order) EXPECT_EQ(TextAt(Slot(*GunSelection::SlotOfGun(gun)) + "/Cost/Price"), std::to_string(cost[gun]));
}

// Each pref holds something the shop cannot use; the row, the lock and the first slot must still
// work.
TEST_F(GunShopTest, StoredValuesOfTheWrongKindGiveAWorkingShop) {
    Pref::showTutorial.Set(1);
    // 42 lies outside the row table, so the row is not moved.
    Pref::gunindex.Set(42);
    Pref::CurrentPosition.Set(std::numeric_limits<float>::quiet_NaN());  // the store refuses it
    Prefs::SetInt(Pref::GunUnlockedKey(1), 1);  // an int where the text belongs
    Pref::currentGunSelected.Set(99);
    Open();
    EXPECT_FLOAT_EQ(RowX(), 1130) << "where the scene put it";
    EXPECT_EQ(Pref::gunindex.Get(), 42) << "slot 2 is locked, so the index keeps its value";
    EXPECT_FALSE(Owned(2));
    Frames(1);
    EXPECT_TRUE(std::isfinite(Pref::CurrentPosition.Get()));
    EXPECT_TRUE(Click(Slot(1) + "/Select"));
    EXPECT_EQ(Active(), "Loading");
}

// With gunindex 0 the row would take the stored position, but text cannot be read as a float and
// the scene's x stands.
TEST_F(GunShopTest, APositionOfTheWrongKindLeavesTheRowWhereTheSceneHasIt) {
    Pref::showTutorial.Set(1);
    Prefs::SetString(Pref::CurrentPosition.key, "far left");
    Open();
    EXPECT_FLOAT_EQ(RowX(), 1130);
}

TEST_F(GunShopTest, AMissingPriceIsReportedAndBuysNothing) {
    Pref::showTutorial.Set(1);
    Pref::totalMoney.Set(100000);
    Open();
    // Leaves prices for guns 0 to 2, so index 7 is past the end. The large coin total rules out
    // lack of money as the reason for the refusal.
    shop->allCosts.resize(3);
    shop->Gun7Selection();
    EXPECT_FALSE(GunCatalogue::IsUnlocked(7));
    EXPECT_EQ(Pref::totalMoney.Get(), 100000);
    EXPECT_TRUE(Log::Contains("allCosts has no price for gun 7", LogLevel::Error));
}

}  // namespace
}  // namespace vx::game::test
