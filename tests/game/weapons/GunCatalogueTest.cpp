/*
 * Holds the gun tables to literal rows: shop data, crosshairs and player codes, and damage per
 * hit. Each table test walks its rows and names the gun through SCOPED_TRACE, so a failure points
 * at one row. One test plays a damage row out to a dead soldier, which ties the hit factor to the
 * health bar. The last test leaves the tables and follows ownership and selection into the
 * preference store, reading the raw keys as well as the catalogue's own answers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/prefs/Prefs.h"
#include "game/weapons/GunCatalogue.h"
#include "support/TestWorld.h"

namespace vx::game {
namespace {

namespace GC = GunCatalogue;

class GunCatalogueTest : public test::WorldTest {
protected:
    // The preference store is static and outlives a test, so it is emptied on both sides: neither
    // leftovers from an earlier test nor values written here reach another one.
    GunCatalogueTest() { Prefs::DeleteAll(); }
    ~GunCatalogueTest() override { Prefs::DeleteAll(); }
};

// One gun as the shop sells it. Slots count from 1 and skip the launcher: guns 0 to 4 sit in slots
// 1 to 5, while guns 6 to 8 sit in slots 6 to 8.
struct StatsRow {
    int gun;
    int shopSlot, clip;
    float fireRate;
    float fov;
};

TEST_F(GunCatalogueTest, EverySoldGunHasItsMagazineFireRateAndScope) {
    const StatsRow rows[] = {{0, 1, 30, 0.1f, 30},  {1, 2, 40, 0.08f, 26}, {2, 3, 55, 0.06f, 22},
                             {3, 4, 70, 0.06f, 22}, {4, 5, 85, 0.06f, 22}, {6, 6, 90, 0.1f, 35},
                             {7, 7, 110, 0.1f, 35}, {8, 8, 130, 0.1f, 35}};
    for (const StatsRow& r : rows) {
        SCOPED_TRACE(r.gun);
        const std::optional<GunStats> s = GC::Stats(r.gun);
        // Must stop the test here, because the lines below dereference the optional.
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->shopSlot, r.shopSlot);
        EXPECT_EQ(s->clipSize, r.clip);
        EXPECT_EQ(s->totalGunBullets, r.clip);  // one reload cycle refills a whole magazine
        EXPECT_FLOAT_EQ(s->fireRate, r.fireRate);
        EXPECT_EQ(GC::ScopeFov(r.gun), r.fov);
        EXPECT_TRUE(GC::IsGun(r.gun));
        EXPECT_TRUE(GC::IsEquippable(r.gun));
    }
}

TEST_F(GunCatalogueTest, LauncherAndIndicesOutsideTheRackHaveNoStats) {
    // 9 is the first index past the rack, and -1 lies just before it.
    for (int gun : {GC::kLauncher, -1, 9, 10, 99}) {
        SCOPED_TRACE(gun);
        EXPECT_FALSE(GC::Stats(gun).has_value());
        EXPECT_FALSE(GC::ScopeFov(gun).has_value());
        EXPECT_FALSE(GC::IsEquippable(gun));
    }
    // The launcher counts as a gun although it has no stats and cannot be equipped, so IsGun
    // accepts more than IsEquippable does.
    EXPECT_TRUE(GC::IsGun(GC::kLauncher));
    EXPECT_FALSE(GC::IsGun(-1));
    EXPECT_FALSE(GC::IsGun(9));
    EXPECT_EQ(GC::kLauncherRounds, 3);
}

// The reload codes are optional because 0 is a real code, the rifle's idle one; an empty value
// says that the group has no code for that step. Heavy guns have only an end code.
struct GroupRow {
    int gun;
    GunGroup group;
    const char* crosshair;
    int idle, firing;
    std::optional<int> reloadStart, reloadEnd;
};

TEST_F(GunCatalogueTest, GroupsChooseCrosshairAndPlayerCodes) {
    const GroupRow rows[] = {
        {0, GunGroup::Rifle, "cursor1", 0, 0, 2, 0},  {4, GunGroup::Rifle, "cursor1", 0, 0, 2, 0},
        {5, GunGroup::Launcher, "cursor2", 10, 11, std::nullopt, std::nullopt},
        {6, GunGroup::Heavy, "cursor3", 20, 21, std::nullopt, 20}, {8, GunGroup::Heavy, "cursor3", 20, 21, std::nullopt, 20},
    };
    for (const GroupRow& r : rows) {
        SCOPED_TRACE(r.gun);
        EXPECT_EQ(GC::Group(r.gun), r.group);
        EXPECT_EQ(GC::Crosshair(r.group), r.crosshair);
        const PlayerCodes codes = GC::Codes(r.group);
        EXPECT_EQ(codes.idle, r.idle);
        EXPECT_EQ(codes.firing, r.firing);
        EXPECT_EQ(codes.reloadStart, r.reloadStart);
        EXPECT_EQ(codes.reloadEnd, r.reloadEnd);
    }
}

// Each HitDamage is the hit points taken, then the number of hits that drain the bar.
struct DamageRow {
    int gun;
    HitDamage body, heli, tank;
};

TEST_F(GunCatalogueTest, DamageTablesPerGun) {
    const DamageRow rows[] = {
        {0, {1, 10}, {1, 500}, {15, 33.33f}}, {1, {2, 5}, {2, 350}, {20, 25}}, {2, {3, 3.4f}, {4, 250}, {20, 25}},
        {3, {3, 3.4f}, {4, 250}, {20, 25}},   {4, {3, 3.4f}, {4, 250}, {20, 25}}, {5, {5, 2}, {25, 20}, {25, 20}},
        {6, {5, 2}, {4, 250}, {25, 20}},      {7, {5, 2}, {4, 250}, {25, 20}}, {8, {5, 2}, {4, 250}, {25, 20}},
        // Indices no shop produces take the last column.
        {-1, {5, 2}, {4, 250}, {25, 20}},     {10, {5, 2}, {4, 250}, {25, 20}},
    };
    for (const DamageRow& r : rows) {
        SCOPED_TRACE(r.gun);
        EXPECT_EQ(GC::SoldierBody(r.gun), r.body);
        EXPECT_EQ(GC::Helicopter(r.gun), r.heli);
        EXPECT_EQ(GC::Tank(r.gun), r.tank);
    }
}

// A soldier of 10 hit points: hits until dead, and the hit after which the bar is empty.
TEST_F(GunCatalogueTest, StandardSoldierDiesAfterTheBodyHitsOfEachGun) {
    const struct {
        int gun, hitsToKill;
    } rows[] = {{0, 10}, {1, 5}, {2, 4}, {3, 4}, {4, 4}, {6, 2}, {7, 2}, {8, 2}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.gun);
        const HitDamage d = GC::SoldierBody(r.gun);
        // Gun 2 takes 3 points and 100 / 3.4, about 29.4, of the bar: hp runs 7, 4, 1, -2 and the
        // bar 70.6, 41.2, 11.8, 0, so the fourth hit kills.
        float hp = 10, bar = 100;
        int hits = 0;
        // The cap ends the loop should a factor of zero leave hp unchanged.
        while (hp > 0 && hits < 100) {
            hp -= d.factor;
            bar = std::max(0.0f, bar - 100 / d.barSteps);
            ++hits;
        }
        EXPECT_EQ(hits, r.hitsToKill);
        EXPECT_LT(bar, 0.5f);  // the bar is (about) empty when the soldier falls
    }
}

TEST_F(GunCatalogueTest, OwnershipAndSelectionAreStoredUnderTheirKeys) {
    for (int gun = 0; gun < GC::kGunCount; ++gun) {
        SCOPED_TRACE(gun);
        EXPECT_FALSE(GC::IsUnlocked(gun));
        GC::SetUnlocked(gun, true);
        // Reads the raw key too, since a round trip through the catalogue alone would still pass
        // if the key or the word changed.
        EXPECT_EQ(Prefs::GetString("gunUnlocked" + std::to_string(gun)), "unlocked");
        EXPECT_TRUE(GC::IsUnlocked(gun));
        GC::SetUnlocked(gun, false);
        EXPECT_EQ(Prefs::GetString("gunUnlocked" + std::to_string(gun)), "locked");
        EXPECT_FALSE(GC::IsUnlocked(gun));
    }
    Prefs::SetString("gunUnlocked3", "Unlocked");  // only the exact word owns the gun
    EXPECT_FALSE(GC::IsUnlocked(3));
    // An index outside the rack must leave no key behind, not merely read back as locked.
    GC::SetUnlocked(9, true);
    EXPECT_FALSE(Prefs::HasKey("gunUnlocked9"));
    EXPECT_FALSE(GC::IsUnlocked(9));

    EXPECT_EQ(GC::StoredSelection(), 0);
    GC::StoreSelection(7);
    // The default of -1 keeps a missing key from passing for a stored value.
    EXPECT_EQ(Prefs::GetInt("currentGunSelected", -1), 7);
    EXPECT_EQ(GC::StoredSelection(), 7);
    GC::StoreShopScrollIndex(4);
    EXPECT_EQ(Prefs::GetInt("gunindex", -1), 4);
    EXPECT_EQ(GC::ShopScrollIndex(), 4);
}

}  // namespace
}  // namespace vx::game
