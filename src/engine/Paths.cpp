/*
 * Keeps two folder paths in function-local statics, one found and created on first request, the
 * other chosen on first use from where the executable sits. The setters overwrite them, and the
 * references handed out show the new text afterwards.
 */
#include "engine/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/Log.h"

namespace vx::Paths {
namespace {
namespace fs = std::filesystem;

// An installed (or relocated) copy keeps its data in ../share/vexhold beside its bin folder; a
// build run from its build folder uses the source tree's data.
std::string DefaultInstalled() {
    std::error_code ec;
    // On Linux this link names the running binary: /opt/game/bin/app leads to
    // /opt/game/share/vexhold. A failed read falls through to the compiled-in folder.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path share = exe.parent_path().parent_path() / "share" / "vexhold";
        if (fs::is_regular_file(share / "build-order.json", ec)) return share.string();
    }
    return VEXHOLD_DATA_DIR;
}

std::string& Persistent() {
    static std::string path;
    return path;
}
std::string& Installed() {
    static std::string path = DefaultInstalled();
    return path;
}
std::string DefaultPersistent() {
    // A variable set to empty text counts as unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/vexhold";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/vexhold";
    return "vexhold-data";
}
}  // namespace

const std::string& PersistentDataPath() {
    std::string& p = Persistent();
    if (p.empty()) SetPersistentDataPath(DefaultPersistent());
    return p;
}

void SetPersistentDataPath(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) Log::Error("data folder '{}' could not be created: {}", path, ec.message());
    // Stored even when creation failed, so the error is logged without stopping the caller.
    Persistent() = path;
}

const std::string& InstalledDataPath() { return Installed(); }
void SetInstalledDataPath(const std::string& path) { Installed() = path; }

}  // namespace vx::Paths
