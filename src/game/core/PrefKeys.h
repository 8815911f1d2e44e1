#pragma once
// The game's preference keys in one place: each key with its kind and the value a reader sees
// before anything was written. Code reads and writes keys only through these constants.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "game/core/DateTimeText.h"

namespace vx::game {

struct IntPref {
    std::string_view key;
    int absent = 0;
    int Get() const;
    void Set(int value) const;
};

struct FloatPref {
    std::string_view key;
    float absent = 0.0f;
    float Get() const;
    void Set(float value) const;
};

struct StringPref {
    std::string_view key;
    std::string Get() const;
    void Set(std::string_view value) const;
};

// A due time kept as date-time text; text that cannot be read counts as absent.
struct DateTimePref {
    std::string_view key;
    std::optional<LocalDateTime> Get() const;
    void Set(const LocalDateTime& value) const;
};

using AnyPref = std::variant<IntPref, FloatPref, StringPref, DateTimePref>;

namespace Pref {

inline constexpr IntPref FirstTimes{"FirstTimes"};
inline constexpr IntPref totalMoney{"totalMoney"};
inline constexpr IntPref unlockLevels{"unlockLevels"};
inline constexpr IntPref NoOfEnergies{"NoOfEnergies"};
inline constexpr IntPref energyAssignKey{"energyAssignKey"};
inline constexpr IntPref playedTutorial{"playedTutorial"};
inline constexpr IntPref rewardClaimed{"rewardClaimed"};
inline constexpr IntPref onTimeLauncer{"onTimeLauncer"};
inline constexpr IntPref showTutorial{"showTutorial"};
inline constexpr IntPref OnceCalled{"OnceCalled"};
inline constexpr IntPref rateclicked{"rateclicked"};
inline constexpr IntPref RateClicked{"RateClicked"};
inline constexpr IntPref tttt{"tttt"};
inline constexpr IntPref gunindex{"gunindex"};
inline constexpr IntPref currentGunSelected{"currentGunSelected"};
inline constexpr FloatPref CurrentPosition{"CurrentPosition"};
inline constexpr FloatPref sensitivity{"sensitivity"};
inline constexpr IntPref playerIndx{"playerIndx"};
inline constexpr IntPref soundKey{"soundKey"};
inline constexpr IntPref musicKey{"musicKey"};
inline constexpr IntPref PlaybgSound{"PlaybgSound"};
inline constexpr IntPref login_page_authetication_type{"login_page_authetication_type", 100};
inline constexpr StringPref player_name{"player_name"};
inline constexpr StringPref last_download_time{"last_download_time"};
inline constexpr StringPref previous_pkg{"previous_pkg"};
inline constexpr StringPref CountIncreasedOnInstall{"CountIncreasedOnInstall"};
inline constexpr StringPref NotificationIds{"NotificationIds"};
inline constexpr IntPref LanguageIndex{"LanguageIndex"};
// The window's render scale (0.5 to 1, 0 automatic); --render-scale overrides it for a run.
inline constexpr FloatPref renderScale{"renderScale", 1.0f};

// Due times of the timed rewards, seeded by first-run set-up in this order.
inline constexpr DateTimePref CurrentLive{"CurrentLive"};
inline constexpr DateTimePref FreeLootNextTime{"FreeLootNextTime"};
inline constexpr DateTimePref DailyLootNextTime{"DailyLootNextTime"};
inline constexpr DateTimePref TrainingNextTime{"TrainingNextTime"};
inline constexpr DateTimePref FreePowerNextTime{"FreePowerNextTime"};
inline constexpr DateTimePref FreeCoinsNextTime{"FreeCoinsNextTime"};
inline constexpr DateTimePref FreeGemsNextTime{"FreeGemsNextTime"};
inline constexpr DateTimePref DailyChallengeNextTime{"DailyChallengeNextTime"};
inline constexpr std::array<DateTimePref, 8> kRewardTimes = {
    CurrentLive, FreeLootNextTime, DailyLootNextTime, TrainingNextTime,
    FreePowerNextTime, FreeCoinsNextTime, FreeGemsNextTime, DailyChallengeNextTime};

// Due times of the bonus timers.
inline constexpr DateTimePref Bonus5Minute{"Bonus5Minute"};
inline constexpr DateTimePref Bonus1NextTime{"Bonus1NextTime"};
inline constexpr DateTimePref Bonus2NextTime{"Bonus2NextTime"};
inline constexpr DateTimePref Bonus3NextTime{"Bonus3NextTime"};
inline constexpr DateTimePref Bonus4NextTime{"Bonus4NextTime"};

// "gunUnlocked" N: "unlocked" when the player owns gun N, one key per gun index.
inline constexpr std::array<StringPref, 9> gunUnlocked = {{{"gunUnlocked0"}, {"gunUnlocked1"}, {"gunUnlocked2"},
                                                          {"gunUnlocked3"}, {"gunUnlocked4"}, {"gunUnlocked5"},
                                                          {"gunUnlocked6"}, {"gunUnlocked7"}, {"gunUnlocked8"}}};

// "level" N "stars": best star count of level N.
std::string LevelStarsKey(int level);
int LevelStars(int level);
// "gunUnlocked" N: "unlocked" or "locked".
std::string GunUnlockedKey(int gun);

// Every key of fixed name, for tools and tests that walk the key space.
const std::array<AnyPref, 42>& FixedKeys();

}  // namespace Pref
}  // namespace vx::game
