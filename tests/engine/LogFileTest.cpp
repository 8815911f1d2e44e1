#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/Log.h"
#include "support/ScratchFolder.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

// One busy run once wrote 40 MB to a log that every run appends to; now the file is rotated.
TEST(LogFileTest, TheLogFileIsRotatedAndStaysBounded) {
    ScratchFolder dir;
    const std::string path = dir / "vexhold.log";
    constexpr size_t kMax = 8 * 1024;
    const struct {
        const char* name;
        int lines;
        bool rotated;
    } cases[] = {{"short run", 10, false}, {"busy run", 2000, true}, {"second busy run", 2000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log::SetConsole(false);
        Log::SetFile(path, kMax, 2);
        for (int i = 0; i < c.lines; ++i) Log::Warning("line {} of a busy run, padded to a realistic length ....", i);
        Log::SetFile("");
        Log::ClearLines();
        ASSERT_TRUE(fs::exists(path));
        EXPECT_LE(fs::file_size(path), kMax);
        EXPECT_EQ(fs::exists(dir / "vexhold.1.log"), c.rotated);
        if (c.rotated) {
            EXPECT_LE(fs::file_size(dir / "vexhold.1.log"), kMax);
        }
        EXPECT_FALSE(fs::exists(dir / "vexhold.3.log"));
    }
    size_t total = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) total += fs::file_size(entry.path());
    EXPECT_LE(total, 3 * kMax);
}

}  // namespace
}  // namespace vx::test
