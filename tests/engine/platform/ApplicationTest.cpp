/*
 * Checks application settings, language, machine information, reachability, URL opening and the
 * quit request. Much of this is process-wide state, so the fixture puts the data path, settings,
 * overrides and list of opened URLs back after each test. A test that needs its own settings
 * writes an app.json into a scratch folder, points the installed data path there and reloads.
 * Accepted URLs are checked through a recorded list; one test also turns on system opening and
 * runs a small script as the opener.
 */
#include "engine/platform/Application.h"

#include <sys/stat.h>
#include <sys/utsname.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "engine/Paths.h"
#include "support/ScratchFolder.h"
#include "support/TestWorld.h"

namespace vx::test {
namespace {

// Sets an environment variable for one test and puts the old value back.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string because the pointer from getenv may no longer be
        // valid after setenv or unsetenv.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    // An empty optional means the variable was not set before, so it is removed again and not left
    // as an empty string.
    ~EnvVar() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

class ApplicationTest : public WorldTest {
protected:
    ApplicationTest() : installed_(Paths::InstalledDataPath()) { Application::ClearOpenedUrls(); }
    ~ApplicationTest() override {
        // The path goes back before the reload, which reads from it; the other way round, the
        // scratch settings would stay loaded for the next test.
        Paths::SetInstalledDataPath(installed_);
        Application::ReloadSettings();
        // An empty optional drops the fixed value, so the setting counts again.
        Application::SetInternetReachability(std::nullopt);
        Application::SetSystemOpening(false);
        Application::ClearOpenedUrls();
    }
    // Writes the file before switching the path and reloading, since the reload reads it. A second
    // call in the same test replaces the first file.
    void UseSettings(const std::string& json) {
        folder.Write("installed/app.json", json);
        Paths::SetInstalledDataPath(folder / "installed");
        Application::ReloadSettings();
    }

    ScratchFolder folder;
    std::string installed_;
};

TEST_F(ApplicationTest, TheInstalledSettingsGiveNameAndPackageId) {
    // The project's own file.
    Application::ReloadSettings();
    EXPECT_EQ(Application::productName(), "Vexhold");
    EXPECT_EQ(Application::identifier(), "com.vexhold.game");
    EXPECT_EQ(Application::version(), VEXHOLD_VERSION);
    EXPECT_FALSE(Application::version().empty());

    UseSettings(R"({"productName": "Other", "packageId": "org.example.other"})");
    EXPECT_EQ(Application::productName(), "Other");
    EXPECT_EQ(Application::identifier(), "org.example.other");
    EXPECT_EQ(Application::dataPath(), folder / "installed");
}

TEST_F(ApplicationTest, BadOrMissingSettingsLogAnErrorAndKeepTheDefaults) {
    // In order: text that is not JSON, JSON that is not an object, a field of the wrong type and
    // an unknown reachability name.
    for (const std::string json : {"not json", "[1]", R"({"packageId": 5})", R"({"networkReachability": "maybe"})"}) {
        Log::ClearLines();
        UseSettings(json);
        EXPECT_EQ(Application::productName(), "Vexhold") << json;
        EXPECT_TRUE(Log::Contains("app.json", LogLevel::Error)) << json;
    }
    Log::ClearLines();
    Paths::SetInstalledDataPath(folder / "nowhere");
    Application::ReloadSettings();
    // The package id defaults to an empty string, unlike the product name.
    EXPECT_EQ(Application::identifier(), "");
    EXPECT_TRUE(Log::Contains("cannot be read", LogLevel::Error));
}

TEST_F(ApplicationTest, LocaleNamesMapToLanguageNames) {
    struct Case {
        const char* locale;
        const char* language;
    };
    // Encoding and modifier do not affect the result: "fr_CA.UTF-8@euro" is French. The region
    // decides for Chinese, where CN gives simplified and TW and HK traditional. C, POSIX and an
    // empty name count as English, while an unrecognised code gives "Unknown".
    for (const Case& c : {Case{"en_US.UTF-8", "English"}, Case{"en_GB", "English"}, Case{"de_DE.UTF-8", "German"},
                          Case{"fr_CA.UTF-8@euro", "French"}, Case{"pt_BR", "Portuguese"}, Case{"zh_CN.UTF-8", "ChineseSimplified"},
                          Case{"zh_TW.Big5", "ChineseTraditional"}, Case{"zh_HK", "ChineseTraditional"},
                          Case{"nb_NO", "Norwegian"}, Case{"ja_JP.eucJP", "Japanese"}, Case{"es", "Spanish"},
                          Case{"C", "English"}, Case{"C.UTF-8", "English"}, Case{"POSIX", "English"}, Case{"", "English"},
                          Case{"xx_YY", "Unknown"}, Case{"tlh", "Unknown"}}) {
        EXPECT_EQ(Application::LanguageOfLocale(c.locale), c.language) << c.locale;
    }
}

TEST_F(ApplicationTest, TheSystemLanguageFollowsLcAllThenLcMessagesThenLang) {
    // Three different languages show which variable was read. Each unsetenv below uncovers the
    // next one, and the EnvVar destructors restore the old values at the end.
    EnvVar all("LC_ALL", "de_DE.UTF-8");
    EnvVar messages("LC_MESSAGES", "fr_FR.UTF-8");
    EnvVar lang("LANG", "it_IT.UTF-8");
    EXPECT_EQ(Application::systemLanguage(), "German");
    unsetenv("LC_ALL");
    EXPECT_EQ(Application::systemLanguage(), "French");
    unsetenv("LC_MESSAGES");
    EXPECT_EQ(Application::systemLanguage(), "Italian");
}

TEST_F(ApplicationTest, MachineInformationComesFromTheKernel) {
    utsname u{};
    ASSERT_EQ(uname(&u), 0);
    // Compared with uname's own answer, so the test does not depend on one processor type.
    EXPECT_EQ(Application::processorFamily(), u.machine);
    EXPECT_FALSE(Application::processorType().empty());
    EXPECT_FALSE(Application::deviceModel().empty());
}

TEST_F(ApplicationTest, ReachabilityIsASettingThatTestsCanFix) {
    UseSettings(R"({"packageId": "p", "networkReachability": "none"})");
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
    UseSettings(R"({"packageId": "p", "networkReachability": "localArea"})");
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ViaLocalAreaNetwork);
    UseSettings(R"({"packageId": "p", "networkReachability": "carrier"})");
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ViaCarrierDataNetwork);
    // A value fixed in code wins over the file. Once it is dropped, the answer is "carrier" again,
    // from the last settings loaded.
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
    Application::SetInternetReachability(std::nullopt);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ViaCarrierDataNetwork);
}

TEST_F(ApplicationTest, OpenUrlAcceptsOnlyWebMailAndStoreAddresses) {
    // The upper-case address shows that the scheme is matched without regard to case.
    for (const char* url : {"https://example.org/page?q=1", "http://example.org", "mailto:someone@example.org",
                            "market://details?id=com.vexhold.game", "HTTPS://EXAMPLE.ORG"})
        EXPECT_TRUE(Application::OpenURL(url)) << url;
    EXPECT_EQ(Application::OpenedUrls().size(), 5u);
    // An accepted scheme is not enough: the last two are refused for a space and a line break.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "", "example.org", "-h", "ftp://x",
                            "https://a b", "https://a\nb"}) {
        Log::ClearLines();
        EXPECT_FALSE(Application::OpenURL(url)) << url;
        EXPECT_TRUE(Log::Contains("OpenURL refused", LogLevel::Error)) << url;
    }
    // Still the five accepted addresses; refused ones are not recorded.
    EXPECT_EQ(Application::OpenedUrls().size(), 5u);
}

TEST_F(ApplicationTest, TheSystemOpenerGetsTheAddressWithoutAShell) {
    const std::string out = folder / "opened.txt";
    // The script writes its first argument unchanged, without a trailing newline, so the file can
    // be compared with the URL exactly.
    const std::string script = folder.Write("opener.sh", "#!/bin/sh\nprintf '%s' \"$1\" > '" + out + "'\n");
    // The opener is started as a program, so the script needs its execute bit.
    chmod(script.c_str(), 0755);
    UseSettings(R"({"packageId": "p", "urlOpener": ")" + script + R"("})");
    Application::SetSystemOpening(true);
    const std::string marker = folder / "pwned";
    // Holds shell syntax but no space, which OpenURL would refuse; in a shell, ${IFS} would act as
    // one. If a shell interpreted the address, touch would create the marker file.
    const std::string url = "https://example.org/?a=1;touch${IFS}" + marker + "&b=$(touch${IFS}" + marker + ")`id`";
    ASSERT_TRUE(Application::OpenURL(url));
    // The opener runs on its own, so this polls for its file for at least 5 s (500 waits of 10 ms)
    // before giving up.
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The redirection creates the file before printf fills it, so a short wait gives the content
    // time to arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ScratchFolder::Read(out), url);
    EXPECT_FALSE(std::filesystem::exists(marker));

    Log::ClearLines();
    UseSettings(R"({"packageId": "p", "urlOpener": ")" + (folder / "missing-opener") + R"("})");
    // True means the address was accepted, not that it was opened; the failed start is reported
    // through the log, which already holds it when the call returns.
    EXPECT_TRUE(Application::OpenURL("https://example.org"));
    EXPECT_TRUE(Log::Contains("could not be started", LogLevel::Error));
}

TEST_F(ApplicationTest, QuitAsksTheWorldToQuit) {
    // Checked first, so the result below must come from Quit. The call leaves a request on the
    // world and returns.
    EXPECT_FALSE(world->QuitRequested());
    Application::Quit();
    EXPECT_TRUE(world->QuitRequested());
}

}  // namespace
}  // namespace vx::test
