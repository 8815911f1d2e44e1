#pragma once
// What the game may ask about the application and the machine it runs on, and the two things
// it may ask the application to do: open an address with the system opener, and quit.
// Going to the background and back reaches behaviours through World::SetBackground.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Reflection.h"

namespace vx {

enum class NetworkReachability { NotReachable = 0, ViaCarrierDataNetwork = 1, ViaLocalAreaNetwork = 2 };

// The application's settings, read from app.json in the installed data folder.
struct AppSettings {
    VX_RECORD(AppSettings)
    std::string productName = "Vexhold";
    std::string packageId;
    // "check" (a non-loopback interface is up), "none", "localArea" or "carrier".
    std::string networkReachability = "check";
    // Program that opens addresses when opening is real (desktop); run without a shell.
    std::string urlOpener = "xdg-open";
};

namespace Application {

// Loaded on first use; a missing or bad file logs an error and keeps the defaults.
const AppSettings& Settings();
// Reads app.json again (after the installed data folder changed).
void ReloadSettings();

const std::string& persistentDataPath();
const std::string& dataPath();  // the installed data folder
const std::string& productName();
std::string version();
const std::string& identifier();  // the package id

// The system language as a name ("English", "French", "ChineseSimplified" ...), from
// LC_ALL, LC_MESSAGES or LANG, in that order.
std::string systemLanguage();
// The same mapping for one locale text ("de_DE.UTF-8" gives "German"; unknown: "Unknown").
std::string LanguageOfLocale(std::string_view locale);

std::string deviceModel();
// The machine's architecture as the kernel names it ("x86_64", "aarch64", "armv7l").
std::string processorFamily();
// The processor's model name ("Intel(R) Core(TM) ..."), else the family.
std::string processorType();

NetworkReachability internetReachability();
// Fixes the answer (tests, the command line); nullopt goes back to the setting.
void SetInternetReachability(std::optional<NetworkReachability> value);

// Opens http, https, mailto and market addresses; anything else is refused with an error.
// Unless system opening is on (the desktop front end turns it on), the address is only
// recorded. Returns whether the address was accepted.
bool OpenURL(std::string_view url);
void SetSystemOpening(bool on);
const std::vector<std::string>& OpenedUrls();
void ClearOpenedUrls();

// Asks the current world to quit (the quit steps run; the front end then stops).
void Quit();

}  // namespace Application
}  // namespace vx
