#pragma once
// Where a screenshot key writes: the XDG pictures folder (XDG_PICTURES_DIR from the environment,
// else from user-dirs.dirs), or the data folder when there is none or it does not exist.
#include <string>

namespace vx::app {

// The folder, given the environment's values (empty when unset) and the data folder.
std::string PicturesFolder(const std::string& picturesEnv, const std::string& configHome, const std::string& home,
                           const std::string& dataFolder);
// A new file name in the current user's pictures folder: vexhold-YYYYMMDD-HHMMSS-mmm.png.
std::string NewScreenshotPath();

}  // namespace vx::app
