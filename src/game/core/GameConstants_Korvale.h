#pragma once
// Names shared by the save file, house adverts, install tracking, notifications and language
// selection.
#include <string>
#include <string_view>

namespace vx::game {

struct GameConstants_Korvale {
    // The save file in the persistent data folder (read each time, so --data-dir applies).
    static std::string LocalGameDataPath();
    static constexpr std::string_view MENUAD_DOWNLOADED = "last_download_time";
    static constexpr std::string_view INSTALLCOUNT_INCREASE = "CountIncreasedOnInstall";
    static constexpr std::string_view KorvaleAd = "korvale_ad";
    static constexpr std::string_view PreviousAdPkg = "previous_pkg";
    static constexpr std::string_view NOTIFICATION_IDS = "NotificationIds";
    static constexpr std::string_view LANGUAGE_INDEX = "LanguageIndex";
    // Server-time endpoint, a setting (see GameSettings).
    static const std::string& DATE_TIME_URL();
};

}  // namespace vx::game
