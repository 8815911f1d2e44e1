/*
 * Builds the full path for a new screenshot without creating any file. NewScreenshotPath makes a
 * name from the local time, reads the environment and joins the name to the folder PicturesFolder
 * picks from the values it is handed.
 */
#include "app/ScreenshotPath.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "engine/Paths.h"

namespace vx::app {
namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// XDG_PICTURES_DIR="$HOME/Pictures" from user-dirs.dirs; empty when absent.
std::string FromUserDirs(const std::string& file, const std::string& home) {
    std::ifstream in(file);
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=";
    while (std::getline(in, line)) {
        // Matches at the start of the line only, so a commented-out entry is passed over; the
        // first match is used.
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // With home "/home/u", "$HOME/Pictures" becomes "/home/u/Pictures"; 5 is the length of
        // "$HOME".
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        return value;
    }
    return {};
}

}  // namespace

std::string PicturesFolder(const std::string& picturesEnv, const std::string& configHome, const std::string& home,
                           const std::string& dataFolder) {
    std::string folder = picturesEnv;
    if (folder.empty()) {
        // With neither a config folder nor a home there is no file to read, and the data folder is
        // used.
        const std::string config = !configHome.empty() ? configHome : (home.empty() ? "" : home + "/.config");
        if (!config.empty()) folder = FromUserDirs(config + "/user-dirs.dirs", home);
    }
    // user-dirs.dirs says $HOME itself when there is no pictures folder.
    std::error_code ec;
    // A folder that cannot be examined counts as missing instead of throwing.
    if (folder.empty() || folder == home || !std::filesystem::is_directory(folder, ec)) return dataFolder;
    return folder;
}

std::string NewScreenshotPath() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    // The part below a second: 1700000000123 ms gives 123. It tells apart shots within one second,
    // but not within one millisecond.
    const long ms = long(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    localtime_r(&t, &local);
    char name[64];
    std::snprintf(name, sizeof name, "vexhold-%04d%02d%02d-%02d%02d%02d-%03ld.png", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, ms);
    return PicturesFolder(Env("XDG_PICTURES_DIR"), Env("XDG_CONFIG_HOME"), Env("HOME"), Paths::PersistentDataPath()) +
           "/" + name;
}

}  // namespace vx::app
