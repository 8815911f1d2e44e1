/*
 * Answers questions about the application and the machine, and accepts requests to open an address
 * or to quit. One function-local state holds the settings, the reachability override and the
 * record of opened addresses; nothing locks it, so calls belong on one thread. The settings load
 * from app.json the first time a function needs them and stay until the next reload. Machine facts
 * are not cached: each call reads the environment or the system files again and falls back to a
 * fixed word or a coarser answer.
 */
#include "engine/platform/Application.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/World.h"
#include "engine/json/JsonRecords.h"

// posix_spawnp takes the child's environment explicitly; passing ours on lets the opener see
// variables such as PATH and the display settings.
extern char** environ;

namespace vx {

VX_DESCRIBE_RECORD(AppSettings) {
    t.VX_FIELD(productName).VX_FIELD(packageId).VX_FIELD(networkReachability).VX_FIELD(urlOpener);
}

namespace Application {
namespace {

struct State {
    bool loaded = false;
    AppSettings settings;
    // Empty means that the networkReachability setting decides.
    std::optional<NetworkReachability> reachabilityOverride;
    bool systemOpening = false;
    std::vector<std::string> openedUrls;
};

State& S() {
    static State state;
    return state;
}

// Gives an empty string when the file cannot be opened, which callers treat the same as an empty
// entry and move on to their next source.
std::string ReadFirstLine(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (in) std::getline(in, line);
    // Device-tree strings end in a NUL; DMI strings in spaces.
    line.erase(std::find(line.begin(), line.end(), '\0'), line.end());
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    return line;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters: tolower is undefined for negative values, which bytes above 127 are where
    // char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Gives nullopt for "check" as well as for misspelt words. ReloadSettings therefore tests "check"
// separately before it complains, and internetReachability looks at the interfaces in both cases.
std::optional<NetworkReachability> ParseReachability(const std::string& value) {
    if (value == "none") return NetworkReachability::NotReachable;
    if (value == "localArea") return NetworkReachability::ViaLocalAreaNetwork;
    if (value == "carrier") return NetworkReachability::ViaCarrierDataNetwork;
    return std::nullopt;
}

// Reachable when some interface other than loopback is up and has an address. Nothing is sent.
NetworkReachability CheckInterfaces() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool found = false;
    for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
        // getifaddrs may list an interface without any address, so the pointer is tested before
        // the family is read.
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK)) continue;
        // IFF_UP alone only says that the interface is enabled; one with its cable unplugged can
        // be up without running.
        if (!(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING)) continue;
        const int family = a->ifa_addr->sa_family;
        // Linux also lists link-level entries for interfaces; only IPv4 and IPv6 addresses count.
        // A hit ends the loop through its condition, so the list is still freed below.
        found = family == AF_INET || family == AF_INET6;
    }
    freeifaddrs(list);
    return found ? NetworkReachability::ViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

bool AllowedScheme(std::string_view url, std::string& scheme) {
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    scheme = Lower(url.substr(0, colon));
    if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return false;
    return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "market";
}

void SpawnOpener(const std::string& opener, const std::string& url) {
    // argv is passed as is: no shell ever sees the address.
    std::vector<char*> argv = {const_cast<char*>(opener.c_str()), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // Returns the error number itself rather than setting errno, hence strerror(rc). The opener is
    // looked up in PATH when its name has no slash.
    const int rc = posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        Log::Error("OpenURL: '{}' could not be started: {}", opener, std::strerror(rc));
        return;
    }
    // Reaped in the background so that no zombie is left behind.
    std::thread([pid] {
        // The detached thread outlives this call, so it holds its own copy of pid.
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
}

}  // namespace

// The reference points into the shared state: it stays valid, but ReloadSettings changes what it
// refers to.
const AppSettings& Settings() {
    State& s = S();
    if (!s.loaded) ReloadSettings();
    return s.settings;
}

void ReloadSettings() {
    State& s = S();
    // Set before reading, so a missing or bad file is reported once and not again at each
    // Settings() call.
    s.loaded = true;
    // Start from the defaults, or fields absent from the new file would keep their values from the
    // previous load.
    s.settings = AppSettings{};
    const std::string path = Paths::InstalledDataPath() + "/app.json";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("application settings '{}' cannot be read; defaults are used", path);
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (auto r = JsonRecords::FromJson(text.str(), s.settings); !r)
        Log::Error("application settings '{}': {}", path, r.error);
    if (s.settings.packageId.empty()) Log::Error("application settings '{}' give no packageId", path);
    if (s.settings.networkReachability != "check" && !ParseReachability(s.settings.networkReachability))
        Log::Error("application settings '{}': networkReachability '{}' is none of check, none, localArea, carrier",
                   path, s.settings.networkReachability);
}

const std::string& persistentDataPath() { return Paths::PersistentDataPath(); }
const std::string& dataPath() { return Paths::InstalledDataPath(); }
const std::string& productName() { return Settings().productName; }
std::string version() { return VEXHOLD_VERSION; }
const std::string& identifier() { return Settings().packageId; }

std::string LanguageOfLocale(std::string_view locale) {
    // "ll_RR.codeset@modifier"
    const std::string lower = Lower(locale);
    // "C.UTF-8" becomes "c.utf-8" and matches the "c." prefix. The empty text comes from
    // systemLanguage when no variable is set.
    if (lower.empty() || lower == "c" || lower.rfind("c.", 0) == 0 || lower == "posix") return "English";
    const size_t end = lower.find_first_of("_.@-");
    const std::string lang = lower.substr(0, end);
    std::string region;
    // For "zh_TW.UTF-8", end is 2 and the dot is at 5, so the region is the 5 - 2 - 1 = 2
    // characters "tw". Without a codeset the search gives npos, and substr clamps the huge length
    // to the rest of the text.
    if (end != std::string::npos && (lower[end] == '_' || lower[end] == '-'))
        region = lower.substr(end + 1, lower.find_first_of(".@", end + 1) - end - 1);
    if (lang == "zh") {
        if (region == "tw" || region == "hk" || region == "mo") return "ChineseTraditional";
        return "ChineseSimplified";
    }
    static const std::pair<const char*, const char*> kNames[] = {
        {"af", "Afrikaans"},  {"ar", "Arabic"},     {"eu", "Basque"},     {"be", "Belarusian"},
        {"bg", "Bulgarian"},  {"ca", "Catalan"},    {"cs", "Czech"},      {"da", "Danish"},
        {"nl", "Dutch"},      {"en", "English"},    {"et", "Estonian"},   {"fo", "Faroese"},
        {"fi", "Finnish"},    {"fr", "French"},     {"de", "German"},     {"el", "Greek"},
        {"he", "Hebrew"},     {"hi", "Hindi"},      {"hu", "Hungarian"},  {"is", "Icelandic"},
        {"id", "Indonesian"}, {"it", "Italian"},    {"ja", "Japanese"},   {"ko", "Korean"},
        {"lv", "Latvian"},    {"lt", "Lithuanian"}, {"nb", "Norwegian"},  {"nn", "Norwegian"},
        {"no", "Norwegian"},  {"pl", "Polish"},     {"pt", "Portuguese"}, {"ro", "Romanian"},
        {"ru", "Russian"},    {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"bs", "SerboCroatian"},
        {"sk", "Slovak"},     {"sl", "Slovenian"},  {"es", "Spanish"},    {"sv", "Swedish"},
        {"th", "Thai"},       {"tr", "Turkish"},    {"uk", "Ukrainian"},  {"vi", "Vietnamese"},
    };
    // The whole code must match, so "fil" is not taken for "fi" and gives "Unknown".
    for (const auto& [code, name] : kNames)
        if (lang == code) return name;
    return "Unknown";
}

std::string systemLanguage() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // The first non-empty variable decides, even if its language is unknown; an empty one
        // counts as unset.
        if (v && *v) return LanguageOfLocale(v);
    }
    return LanguageOfLocale("");
}

std::string deviceModel() {
    const std::string vendor = ReadFirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
    const std::string product = ReadFirstLine("/sys/devices/virtual/dmi/id/product_name");
    // The vendor is put in front unless the product already starts with it: "Foo" and "Bar 15"
    // give "Foo Bar 15", while "Foo" and "Foo 15" stay "Foo 15".
    if (!product.empty()) return vendor.empty() || product.rfind(vendor, 0) == 0 ? product : vendor + " " + product;
    if (std::string model = ReadFirstLine("/proc/device-tree/model"); !model.empty()) return model;
    return "Unknown";
}

std::string processorFamily() {
    utsname u{};
    if (uname(&u) != 0) return "unknown";
    return u.machine;
}

std::string processorType() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string key = line.substr(0, colon);
        while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back()))) key.pop_back();
        // The key names differ between architectures. The comparison is case-sensitive, so the
        // "processor : 0" lines that number the cores do not match.
        if (key != "model name" && key != "Hardware" && key != "Processor") continue;
        std::string value = line.substr(colon + 1);
        // For a blank value the search gives npos and everything is erased; the loop then goes on
        // to the next matching line.
        value.erase(0, value.find_first_not_of(" \t"));
        if (!value.empty()) return value;
    }
    return processorFamily();
}

// The override wins over a fixed setting, and a fixed setting over the look at the interfaces.
NetworkReachability internetReachability() {
    State& s = S();
    if (s.reachabilityOverride) return *s.reachabilityOverride;
    if (auto fixed = ParseReachability(Settings().networkReachability)) return *fixed;
    return CheckInterfaces();
}

void SetInternetReachability(std::optional<NetworkReachability> value) { S().reachabilityOverride = value; }

bool OpenURL(std::string_view url) {
    std::string scheme;
    if (!AllowedScheme(url, scheme)) {
        Log::Error("OpenURL refused '{}': only http, https, mailto and market addresses are opened", url);
        return false;
    }
    const bool clean = std::none_of(url.begin(), url.end(), [](char c) {
        return std::iscntrl(static_cast<unsigned char>(c)) || c == ' ';
    });
    if (!clean) {
        Log::Error("OpenURL refused an address with spaces or control characters");
        return false;
    }
    State& s = S();
    // Recorded before any opener starts, so the list and the true result mean that the address was
    // accepted, not that a program showed it.
    s.openedUrls.emplace_back(url);
    Log::Info("OpenURL {}", url);
    // The view need not end in a NUL, which argv requires, so a string is made of it.
    if (s.systemOpening) SpawnOpener(Settings().urlOpener, std::string(url));
    return true;
}

void SetSystemOpening(bool on) { S().systemOpening = on; }
// A live reference: later OpenURL and ClearOpenedUrls calls change the list behind it.
const std::vector<std::string>& OpenedUrls() { return S().openedUrls; }
void ClearOpenedUrls() { S().openedUrls.clear(); }

void Quit() {
    if (World* w = World::Current()) w->Quit();
}

}  // namespace Application
}  // namespace vx
