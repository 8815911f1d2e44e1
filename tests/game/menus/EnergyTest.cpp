// The energy display and its refill popup, as the result screens place them.
#include "engine/ui/Image.h"
#include "game/core/PrefKeys.h"
#include "game/menus/RefillEnergyPopUp.h"
#include "game/menus/TotalEnergy.h"
#include "game/results/ResultScreenTest.h"
#include "game/services/RewardType_Korvale.h"

namespace vx::game::test {
namespace {

// kCount is relative, and its users put "Canvas/" in front; the two popup paths are complete from
// the root.
const std::string kCount = "EnergyBar/Bar/Count";
const std::string kPopup = "RefillEnergyPopUp";
const std::string kRefill = "RefillEnergyPopUp/Panel/BuyEnergyStuff/RefillButton";

// Adds readers for the energy bar on top of the result screen fixture. They look the objects up by
// path on each call, so they keep working after another screen has been entered.
class EnergyTest : public ResultScreenTest {
protected:
    float Fill() const { return At("Canvas/EnergyBar/Bar/Fill")->GetComponent<Image>()->fillAmount; }
    std::string CountText() const { return TextAt("Canvas/" + kCount); }
    void OpenPopup() { Click("Canvas/EnergyBar/AddButton"); }
};

TEST_F(EnergyTest, FirstDisplayGrantsTenOnceAndLaterOnesShowTheCount) {
    ASSERT_TRUE(Enter("LevelFailed", {3}));
    EXPECT_FALSE(Prefs::HasKey("NoOfEnergies")) << "the display refreshes 0.1 s after it starts";
    world->StepSeconds(0.1);
    EXPECT_EQ(CountText(), "10/10");
    EXPECT_FLOAT_EQ(Fill(), 1.0f);
    EXPECT_EQ(Pref::NoOfEnergies.Get(), 10);
    EXPECT_EQ(Pref::energyAssignKey.Get(), 1);

    // The first display has set energyAssignKey, so from here on a stored 0 stays 0 instead of
    // being granted ten. A stored 14 shows as 10/10 with a full bar and is written back as 10.
    const struct {
        int stored;
        const char* shown;
        float fill;
        int storedAfter;
    } cases[] = {{4, "4/10", 0.4f, 4}, {0, "0/10", 0.0f, 0}, {9, "9/10", 0.9f, 9}, {14, "10/10", 1.0f, 10}, {10, "10/10", 1.0f, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Stored before the screen is entered, so that the display's delayed refresh finds it.
        Pref::NoOfEnergies.Set(c.stored);
        ASSERT_TRUE(Enter("LevelFailed", {3}));
        world->StepSeconds(0.1);
        EXPECT_EQ(CountText(), c.shown);
        EXPECT_FLOAT_EQ(Fill(), c.fill);
        EXPECT_EQ(Pref::NoOfEnergies.Get(), c.storedAfter) << "never granted again; above ten stored back as ten";
    }
}

TEST_F(EnergyTest, PopupHidesAtStartAndOffersWhatTheCountAllows) {
    // Marks the first grant as already made; otherwise a refresh of the display would replace the
    // chosen count with ten.
    Pref::energyAssignKey.Set(1);
    Pref::NoOfEnergies.Set(3);
    ASSERT_TRUE(Enter("LevelFailed", {3}));
    EXPECT_FALSE(Shown(kPopup));
    // The popup is hidden by now, so the search must include inactive objects; the shared instance
    // has to be set all the same.
    EXPECT_EQ(RefillEnergyPopUp::_instance.get(), world->FindObjectOfType<RefillEnergyPopUp>(true));
    OpenPopup();
    EXPECT_TRUE(Shown(kPopup + "/Panel/BuyEnergyStuff"));
    EXPECT_FALSE(Shown(kPopup + "/Panel/EnergyFilledStuff"));
    Click(kPopup + "/Panel/Close");
    EXPECT_FALSE(Shown(kPopup));
    // Changed while the popup is closed, so the second opening shows that the choice is made anew
    // each time.
    Pref::NoOfEnergies.Set(10);
    OpenPopup();
    EXPECT_FALSE(Shown(kPopup + "/Panel/BuyEnergyStuff"));
    EXPECT_TRUE(Shown(kPopup + "/Panel/EnergyFilledStuff"));
    Click(kPopup + "/Panel/EnergyFilledStuff/OkButton");
    EXPECT_FALSE(Shown(kPopup));
}

TEST_F(EnergyTest, RefillWithCoins) {
    // A refill needs at least 1000 coins and fewer than ten energies. 999 coins fall one short,
    // 1000 coins with 9 energies just pass and leave 0, and 10 or 12 energies refuse the purchase
    // however many coins there are.
    const struct {
        int coins, energy;
        bool refills;
    } cases[] = {{999, 3, false}, {1500, 10, false}, {5000, 12, false}, {1500, 3, true}, {1000, 9, true}, {0, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.coins) + " coins, " + std::to_string(c.energy) + " energies");
        // Preferences and log lines carry over between passes, and a "refill with cash" line from
        // an earlier case would spoil the check below.
        Prefs::DeleteAll();
        Log::ClearLines();
        Pref::energyAssignKey.Set(1);
        ASSERT_TRUE(Enter("LevelFailed", {3}));
        // Set after entering, and no time is stepped afterwards, so the display's delayed refresh
        // cannot cut the 12 of one case down to ten before it is compared.
        Pref::totalMoney.Set(c.coins);
        Pref::NoOfEnergies.Set(c.energy);
        RefillEnergyPopUp* popup = RefillEnergyPopUp::_instance.get();
        ASSERT_TRUE(popup);
        popup->entity()->SetActive(true);
        popup->RefillWithCash(At(kRefill));
        EXPECT_EQ(Pref::totalMoney.Get(), c.refills ? c.coins - 1000 : c.coins);
        EXPECT_EQ(Pref::NoOfEnergies.Get(), c.refills ? 10 : c.energy);
        EXPECT_EQ(Shown(kPopup), !c.refills) << "a refill closes the popup";
        EXPECT_EQ(Log::Contains("refill with cash"), c.refills);
        // Compares two truth values, so the label must read "EnergyFull" after a refill and must
        // not read so after a refusal.
        EXPECT_EQ(TextAt(kRefill + "/Label") == "EnergyFull", c.refills);
        if (c.refills) {
            EXPECT_EQ(CountText(), "10/10");
        }
    }
}

TEST_F(EnergyTest, RefillUpdatesTheCoinTextOfTheScreen) {
    Pref::energyAssignKey.Set(1);
    ASSERT_TRUE(Enter("LevelCompleted", {3, 0, 0, 0, 1, 0}));
    Pref::totalMoney.Set(1500);
    Pref::NoOfEnergies.Set(3);
    OpenPopup();
    Click(kRefill);
    // 1500 coins less the price of 1000. No time is stepped after the click, so the refill itself
    // must update both texts.
    EXPECT_EQ(TextAt("Canvas/CoinBadge/totalMoneyTxt"), "500");
    EXPECT_EQ(CountText(), "10/10");
}

TEST_F(EnergyTest, VideoControlAsksForAVideoAndGivesOneEnergy) {
    Pref::energyAssignKey.Set(1);
    Pref::NoOfEnergies.Set(5);
    ASSERT_TRUE(Enter("LevelFailed", {3}));
    OpenPopup();
    Click(kPopup + "/Panel/BuyEnergyStuff/VideoButton");
    // Exactly one request may go out, and the checks below expect its reward of one energy, 5 to
    // 6, without any further step.
    EXPECT_EQ(services->Count("ShowRewardedVideoAd " + std::to_string(WatchToResume)), 1u);
    EXPECT_TRUE(Log::Contains("watch video"));
    EXPECT_EQ(Pref::NoOfEnergies.Get(), 6);
    EXPECT_EQ(CountText(), "6/10");
}

TEST_F(EnergyTest, OneMoreEnergyAtTenStaysElevenOnlyWithoutADisplay) {
    // No display exists in this world yet, so nothing limits the count and 10 becomes 11.
    auto* popup = world->CreateEntity("Popup")->AddComponent<RefillEnergyPopUp>();
    Pref::NoOfEnergies.Set(10);
    popup->fillingenergyz();
    EXPECT_EQ(Pref::NoOfEnergies.Get(), 11);

    // Builds the display by hand with just the two parts it writes to, the count text and the fill
    // image.
    Entity* bar = world->CreateEntity("EnergyBar");
    auto* display = bar->AddComponent<TotalEnergy>();
    display->totalEnergy = world->CreateEntity("Count", bar);
    display->totalEnergy->AddComponent<Text>();
    display->energyBar = world->CreateEntity("Fill", bar);
    display->energyBar->AddComponent<Image>();
    Pref::energyAssignKey.Set(1);
    // Raises the stored 11 to 12 and refreshes the display, which writes 10 back. The key set
    // above rules out the first grant as the source of that ten.
    popup->fillingenergyz();
    EXPECT_EQ(Pref::NoOfEnergies.Get(), 10) << "the display caps what it shows";
    EXPECT_EQ(display->totalEnergy->GetComponent<Text>()->text, "10/10");
}

TEST_F(EnergyTest, DisplayWithoutItsPartsOrWithABadMaximum) {
    Pref::energyAssignKey.Set(1);
    Pref::NoOfEnergies.Set(5);
    auto* display = world->CreateEntity("EnergyBar")->AddComponent<TotalEnergy>();
    // A maximum of 0 can be neither a divisor for the bar nor a cap for the count.
    display->maxEnergy = 0;
    display->AssignHealth();
    // The second call is there to show that each message is logged once, not on every refresh.
    display->AssignHealth();
    EXPECT_EQ(Log::Count("totalEnergy is not set"), 1u);
    EXPECT_EQ(Log::Count("energyBar is not set"), 1u);
    EXPECT_EQ(Log::Count("maxEnergy is not above 0"), 1u);
    // The stored count must survive; capping it at the bad maximum would have wiped it to 0.
    EXPECT_EQ(Pref::NoOfEnergies.Get(), 5);
}

}  // namespace
}  // namespace vx::game::test
