/*
 * Checks the order in which the pictures folder is chosen: the environment's value first, then the
 * XDG_PICTURES_DIR entry of user-dirs.dirs, with the data folder as the fallback.
 */
#include "app/ScreenshotPath.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/SceneTestWorld.h"

namespace vx::test {
namespace {

TEST(ScreenshotPathTest, PicturesFolderOrTheDataFolder) {
    TempDir temp;
    const std::string home = temp.path(), pictures = home + "/Bilder", data = home + "/data";
    std::filesystem::create_directories(pictures);
    temp.Write(".config/user-dirs.dirs", "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    temp.Write("other/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME\"\n");
    struct Case {
        const char* what;
        std::string env, configHome, want;
    };
    // An empty configHome means .config under home. A missing folder named by the environment
    // yields the data folder, even though user-dirs.dirs names an existing one.
    const Case cases[] = {
        {"from user-dirs.dirs", "", "", pictures},
        {"the environment wins", data, "", data},
        {"a folder that is not there", home + "/Missing", "", data},
        {"no pictures folder: $HOME", "", home + "/other", data},
        {"no user-dirs.dirs", "", home + "/nowhere", data},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(app::PicturesFolder(c.env, c.configHome, home, data), c.want);
    }
}

}  // namespace
}  // namespace vx::test
