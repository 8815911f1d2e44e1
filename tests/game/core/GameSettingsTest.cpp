/*
 * Loads settings files of several shapes and reads the server time address back through
 * GameConstants_Korvale. Settings are reached through static calls, so what one test loads would
 * still be there for the next. The fixture therefore works in its own temporary folder and loads
 * the packaged file again when it is torn down.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Log.h"
#include "game/core/GameConstants_Korvale.h"
#include "game/core/GameSettings.h"

namespace vx::game {
namespace {

class GameSettingsTest : public ::testing::Test {
protected:
    GameSettingsTest() {
        Log::SetConsole(false);
        Log::ClearLines();
        // The process id keeps test processes running side by side out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("vexhold-settings-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    ~GameSettingsTest() override {
        std::filesystem::remove_all(dir);
        GameSettings::Load(GameSettings::DefaultPath());
    }
    std::string Write(const std::string& text) {
        const std::string path = (dir / "settings.json").string();
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // Load opens the path.
        std::ofstream(path) << text;
        return path;
    }
    std::filesystem::path dir;
};

TEST_F(GameSettingsTest, PackagedSettingsNameTheServerTimeAddress) {
    ASSERT_TRUE(GameSettings::Load(GameSettings::DefaultPath()));
    // rfind with start 0 can match only at the front, so a result of 0 means the address begins
    // with https.
    EXPECT_EQ(GameConstants_Korvale::DATE_TIME_URL().rfind("https://", 0), 0u);
}

TEST_F(GameSettingsTest, AddressComesFromTheFileReadAtRunTime) {
    ASSERT_TRUE(GameSettings::Load(Write(R"({"DATE_TIME_URL": "http://127.0.0.1:8123/time", "other": 1})")));
    EXPECT_EQ(GameConstants_Korvale::DATE_TIME_URL(), "http://127.0.0.1:8123/time");
}

TEST_F(GameSettingsTest, BadFilesLeaveTheAddressEmptyWithAnError) {
    // Three different failures: text that is no JSON, a value of the wrong type, and a root that
    // is an array instead of an object.
    for (const char* text : {"not json", R"({"DATE_TIME_URL": 5})", "[1, 2]"}) {
        SCOPED_TRACE(text);
        Log::ClearLines();
        EXPECT_FALSE(GameSettings::Load(Write(text)));
        EXPECT_EQ(GameConstants_Korvale::DATE_TIME_URL(), "");
        EXPECT_TRUE(Log::Contains("settings file", LogLevel::Error));
    }
    EXPECT_FALSE(GameSettings::Load((dir / "missing.json").string()));
    EXPECT_EQ(GameConstants_Korvale::DATE_TIME_URL(), "");
}

}  // namespace
}  // namespace vx::game
