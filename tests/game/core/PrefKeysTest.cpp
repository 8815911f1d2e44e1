/*
 * Checks how preference keys read from the shared Prefs store: when nothing is stored, when a
 * value of another kind is stored, and when a stored time is malformed. The date-time text form is
 * tested by itself, since the time stamps are kept as such text. The last test runs
 * PrefSetUpManager twice over one store to tell a first launch from a later one. The store is
 * static and outlives the world, so the fixture empties it before and after each test.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/core/DateTimeText.h"
#include "game/core/PrefKeys.h"
#include "game/core/PrefSetUpManager.h"
#include "support/TestWorld.h"

namespace vx::game {
namespace {

class PrefKeysTest : public test::WorldTest {
protected:
    PrefKeysTest() { Prefs::DeleteAll(); }
    ~PrefKeysTest() override { Prefs::DeleteAll(); }
};

TEST_F(PrefKeysTest, FreshStoreReadsEveryKeyAsItsAbsentValue) {
    for (const AnyPref& key : Pref::FixedKeys()) {
        std::visit(
            [](const auto& k) {
                using K = std::decay_t<decltype(k)>;
                // Names the key in a failure message; otherwise a failing line would not tell
                // which of the visited keys broke.
                SCOPED_TRACE(std::string(k.key));
                // The branch is chosen at compile time for each kind of key. The last one takes
                // the kinds whose Get returns an optional, such as DateTimePref, where absent
                // means no value and not a default.
                if constexpr (std::is_same_v<K, IntPref> || std::is_same_v<K, FloatPref>) EXPECT_EQ(k.Get(), k.absent);
                else if constexpr (std::is_same_v<K, StringPref>) EXPECT_EQ(k.Get(), "");
                else EXPECT_FALSE(k.Get().has_value());
            },
            key);
    }
    // The loop compares with k.absent and would pass for whatever default the key declares, so
    // this nonzero default is pinned as a literal.
    EXPECT_EQ(Pref::login_page_authetication_type.Get(), 100);
    EXPECT_EQ(Pref::LevelStars(7), 0);
    EXPECT_EQ(Pref::LevelStarsKey(7), "level7stars");
    EXPECT_EQ(Pref::GunUnlockedKey(8), "gunUnlocked8");
}

TEST_F(PrefKeysTest, ValueOfAnotherKindReadsAsTheAbsentValue) {
    for (const AnyPref& key : Pref::FixedKeys()) {
        std::visit(
            [](const auto& k) {
                using K = std::decay_t<decltype(k)>;
                SCOPED_TRACE(std::string(k.key));
                if constexpr (std::is_same_v<K, IntPref>) {
                    // The text would parse as a number, so getting the absent value shows that
                    // reading does not convert.
                    Prefs::SetString(k.key, "12");
                    EXPECT_EQ(k.Get(), k.absent);
                } else if constexpr (std::is_same_v<K, FloatPref>) {
                    // Even an integer is not widened for a float key: a stored 3 reads as the
                    // absent value, not as 3.0.
                    Prefs::SetInt(k.key, 3);
                    EXPECT_EQ(k.Get(), k.absent);
                } else if constexpr (std::is_same_v<K, StringPref>) {
                    Prefs::SetInt(k.key, 3);
                    EXPECT_EQ(k.Get(), "");
                } else {
                    Prefs::SetFloat(k.key, 2.5f);
                    EXPECT_FALSE(k.Get().has_value());
                }
            },
            key);
    }
}

TEST_F(PrefKeysTest, DateTimeTextRoundTripsAndRejectsOtherForms) {
    const LocalDateTime t{2026, 12, 23, 7, 11, 40};
    EXPECT_EQ(FormatDateTime(t), "2026-12-23 07:11:40");
    EXPECT_EQ(ParseDateTime("2026-12-23 07:11:40"), t);
    // Leap day, and arithmetic across a month and a year end.
    EXPECT_EQ(FormatDateTime(LocalDateTime{2028, 2, 28, 23, 0, 0}.PlusHours(24)), "2028-02-29 23:00:00");
    // One second carries through every field, from the seconds up to the year.
    EXPECT_EQ(FormatDateTime(LocalDateTime{2026, 12, 31, 23, 59, 59}.PlusSeconds(1)), "2027-01-01 00:00:00");
    EXPECT_EQ(FormatDateTime(t.PlusHours(72)), "2026-12-26 07:11:40");

    // In turn: empty text, two other field orders, a day February lacks, hour 24, minute 60, a T
    // as separator, a trailing space, and a letter inside the month.
    for (const char* bad : {"", "12/23/2026 7:11:40 AM", "23.12.2026 07:11:40", "2026-02-30 10:00:00",
                            "2026-12-23 24:00:00", "2026-12-23 07:60:00", "2026-12-23T07:11:40",
                            "2026-12-23 07:11:40 ", "2026-1a-23 07:11:40"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseDateTime(bad).has_value());
    }
}

TEST_F(PrefKeysTest, UnreadableStoredTimeCountsAsAbsentWithAnError) {
    Prefs::SetString("Bonus2NextTime", "23/12/2026 07:11:40");
    EXPECT_FALSE(Pref::Bonus2NextTime.Get().has_value());
    EXPECT_TRUE(Log::Contains("Bonus2NextTime", LogLevel::Error));
    // Set replaces the unreadable text, so the key recovers with the next write.
    Pref::Bonus2NextTime.Set(LocalDateTime{2026, 12, 24, 7, 11, 40});
    EXPECT_EQ(Prefs::GetString("Bonus2NextTime"), "2026-12-24 07:11:40");
    EXPECT_EQ(Pref::Bonus2NextTime.Get(), (LocalDateTime{2026, 12, 24, 7, 11, 40}));
}

TEST_F(PrefKeysTest, FirstRunSeedsTimeStampsOnceAndASecondLaunchRewritesNothing) {
    // The clock is read on both sides of the set-up, so a stamp must lie between the two readings
    // and the test needs no fixed time. No frame is run: the set-up has to happen while the
    // component is added.
    const long long before = LocalDateTime::Now().SecondsSinceEpoch();
    world->CreateEntity("Setup")->AddComponent<PrefSetUpManager>();
    const long long after = LocalDateTime::Now().SecondsSinceEpoch();

    EXPECT_EQ(Pref::FirstTimes.Get(), 1);
    const std::string first = Prefs::GetString("CurrentLive");
    for (const DateTimePref& key : Pref::kRewardTimes) {
        SCOPED_TRACE(std::string(key.key));
        // Comparing the stored text shows that a single clock reading was shared; separate
        // readings could differ by a second.
        EXPECT_EQ(Prefs::GetString(key.key), first);  // one nextTime for all eight
        ASSERT_TRUE(key.Get().has_value());
        EXPECT_GE(key.Get()->SecondsSinceEpoch(), before);
        EXPECT_LE(key.Get()->SecondsSinceEpoch(), after);
    }
    const struct {
        DateTimePref key;
        int hours;
    } bonuses[] = {{Pref::Bonus5Minute, 0}, {Pref::Bonus1NextTime, 0}, {Pref::Bonus2NextTime, 24},
                   {Pref::Bonus3NextTime, 48}, {Pref::Bonus4NextTime, 72}};
    for (const auto& b : bonuses) {
        SCOPED_TRACE(std::string(b.key.key));
        ASSERT_TRUE(b.key.Get().has_value());
        // The same window moved by the bonus delay: Bonus2NextTime, at 24 hours, must lie between
        // before + 86400 and after + 86400 seconds.
        EXPECT_GE(b.key.Get()->SecondsSinceEpoch(), before + b.hours * 3600LL);
        EXPECT_LE(b.key.Get()->SecondsSinceEpoch(), after + b.hours * 3600LL);
    }

    // Second launch: the stamps keep whatever the timers wrote meanwhile.
    for (const DateTimePref& key : Pref::kRewardTimes) key.Set(LocalDateTime{2030, 1, 1, 0, 0, 0});
    // Years far from the current time make a rewrite by the second set-up show in the text.
    Pref::Bonus4NextTime.Set(LocalDateTime{2031, 1, 1, 0, 0, 0});
    world->CreateEntity("Setup2")->AddComponent<PrefSetUpManager>();
    for (const DateTimePref& key : Pref::kRewardTimes) EXPECT_EQ(Prefs::GetString(key.key), "2030-01-01 00:00:00");
    EXPECT_EQ(Prefs::GetString("Bonus4NextTime"), "2031-01-01 00:00:00");
    EXPECT_EQ(Pref::FirstTimes.Get(), 1);
}

}  // namespace
}  // namespace vx::game
