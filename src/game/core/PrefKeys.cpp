/*
 * Carries typed preference constants over to the untyped store: each Get() and Set() passes its
 * key on, with the `absent` value for numbers. Due times are stored as text, so DateTimePref
 * formats on the way in and parses on the way out. Keys that contain a level or gun number are
 * built from that number.
 */
#include "game/core/PrefKeys.h"

#include <set>

#include "engine/Log.h"
#include "engine/prefs/Prefs.h"

namespace vx::game {

int IntPref::Get() const { return Prefs::GetInt(key, absent); }
void IntPref::Set(int value) const { Prefs::SetInt(key, value); }

float FloatPref::Get() const { return Prefs::GetFloat(key, absent); }
void FloatPref::Set(float value) const { Prefs::SetFloat(key, value); }

std::string StringPref::Get() const { return Prefs::GetString(key); }
void StringPref::Set(std::string_view value) const { Prefs::SetString(key, value); }

std::optional<LocalDateTime> DateTimePref::Get() const {
    const std::string text = Prefs::GetString(key);
    // Empty text is absent without a log line; only text that is there but does not parse gets
    // reported.
    if (text.empty()) return std::nullopt;
    std::optional<LocalDateTime> t = ParseDateTime(text);
    if (!t) {
        // Once per key and text: timers read their key often.
        static std::set<std::string> reported;
        // insert() tells whether the pair is new. The set is shared by all keys, and a key that
        // later holds different bad text is reported again.
        if (reported.insert(std::string(key) + '\n' + text).second)
            Log::Error("preference '{}' holds '{}', which is not a date-time (YYYY-MM-DD HH:MM:SS); read as absent",
                       key, text);
    }
    return t;
}

void DateTimePref::Set(const LocalDateTime& value) const { Prefs::SetString(key, FormatDateTime(value)); }

namespace Pref {

// Level 3 gives "level3stars".
std::string LevelStarsKey(int level) { return "level" + std::to_string(level) + "stars"; }
int LevelStars(int level) { return Prefs::GetInt(LevelStarsKey(level), 0); }
std::string GunUnlockedKey(int gun) { return "gunUnlocked" + std::to_string(gun); }

// The numbered star and gun keys are not in this list. A new fixed key needs both an entry and a
// larger size: too small a size does not compile, while too large a one pads the list with an
// IntPref whose key is empty.
const std::array<AnyPref, 42>& FixedKeys() {
    static const std::array<AnyPref, 42> keys = {
        FirstTimes, totalMoney, unlockLevels, NoOfEnergies, energyAssignKey, playedTutorial, rewardClaimed,
        onTimeLauncer, showTutorial, OnceCalled, rateclicked, RateClicked, tttt, gunindex, currentGunSelected,
        CurrentPosition, sensitivity, playerIndx, soundKey, musicKey, PlaybgSound, login_page_authetication_type,
        player_name, last_download_time, previous_pkg, CountIncreasedOnInstall, NotificationIds, LanguageIndex,
        renderScale,
        CurrentLive, FreeLootNextTime, DailyLootNextTime, TrainingNextTime, FreePowerNextTime, FreeCoinsNextTime,
        FreeGemsNextTime, DailyChallengeNextTime, Bonus5Minute, Bonus1NextTime, Bonus2NextTime, Bonus3NextTime,
        Bonus4NextTime};
    return keys;
}

}  // namespace Pref
}  // namespace vx::game
