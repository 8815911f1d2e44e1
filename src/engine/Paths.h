#pragma once
#include <string>

namespace vx::Paths {

// The persistent data folder: --data-dir, else $XDG_DATA_HOME/vexhold (or ~/.local/share/vexhold).
// Created on first use.
const std::string& PersistentDataPath();
void SetPersistentDataPath(const std::string& path);

// Where the game's data files (scenes, templates, packaged copies) are installed: --installed-data,
// else ../share/vexhold beside the executable's folder when it holds a build order (an installed
// copy), else the source tree's data folder.
const std::string& InstalledDataPath();
void SetInstalledDataPath(const std::string& path);

}  // namespace vx::Paths
