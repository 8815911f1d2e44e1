// Command-line values: one argument a line. Parsed as the program parses them; preferences
// given with --pref are then set and reported as a run would.
#include <sstream>
#include <vector>

#include "FuzzSupport.h"
#include "engine/Log.h"
#include "app/Cli.h"
#include "engine/json/JsonText.h"
#include "engine/prefs/Prefs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vx::fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"vexhold"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            args.push_back(std::move(current));
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (!current.empty()) args.push_back(std::move(current));
    if (args.size() > 64) return 0;
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    vx::app::RunOptions options;
    bool validate = false;
    std::ostringstream out, err;
    if (vx::app::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options, validate, out, err) >= 0)
        return 0;
    for (const std::string& pref : options.prefs) {
        const size_t eq = pref.find('=');
        if (eq != std::string::npos) (void)vx::Prefs::SetFromText(pref.substr(0, eq), pref.substr(eq + 1));
    }
    (void)vx::JsonText::Dump(vx::Prefs::Snapshot(), 2);
    vx::Prefs::DeleteAll();
    vx::Prefs::Commit();
    vx::Log::ClearLines();  // the capture would otherwise grow with every input
    return 0;
}
