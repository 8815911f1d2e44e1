/*
 * Prepares a process for fuzzing and resets shared state around each input. Setup fills a scratch
 * folder with links to the game's data and makes it the installed data folder; it must run before
 * WriteScratch, which builds its paths from that folder. NewWorld resets the log, statics and
 * random seed so that an input replays alike, and EndInput clears what the input left behind.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Random.h"
#include "engine/Reflection.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneFiles.h"

namespace vx::fuzz {
namespace fs = std::filesystem;

namespace {
std::string& ScratchPath() {
    static std::string path;
    return path;
}
}  // namespace

void Setup() {
    if (!ScratchPath().empty()) return;
    Log::SetConsole(false);
    Log::SetFile("");
    // The process id keeps fuzzers running side by side out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("vexhold-fuzz-" + std::to_string(getpid()));
    fs::remove_all(dir);
    // Links to the game's own data, so that fuzzed files can use its templates and clips.
    for (const char* folder : {"prefabs", "clips", "animators", "audio", "config"}) {
        fs::create_directories(dir / folder);
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(fs::path(VEXHOLD_DATA_DIR) / folder, ec))
            fs::create_symlink(entry.path(), dir / folder / entry.path().filename(), ec);
    }
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "persistent");
    // A non-empty path also marks the set-up as done for the check at the top.
    ScratchPath() = dir.string();
    Paths::SetInstalledDataPath(ScratchPath());
    Paths::SetPersistentDataPath((dir / "persistent").string());
    // Only the fuzzed files ever change; the store stays in memory.
    Prefs::Close();
}

const std::string& Scratch() { return ScratchPath(); }

std::string WriteScratch(const std::string& name, std::string_view data) {
    const std::string path = ScratchPath() + "/" + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(data.data(), static_cast<std::streamsize>(data.size()));
    return path;
}

std::unique_ptr<World> NewWorld() {
    Log::ClearLines();
    Log::SetClock(0, 0);
    Types::ResetStatics();
    Random::Seed(1);
    return std::make_unique<World>();
}

void EndInput(std::unique_ptr<World>& world) {
    // The world goes first, so that anything it logs or stores while closing is cleared too.
    world.reset();
    SceneFiles::ClearTemplateCache();
    Prefs::DeleteAll();
    Prefs::Commit();
    Log::ClearLines();
}

}  // namespace vx::fuzz
