#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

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

// The first scene loads on a thread while the window starts, and both log: every line of both is
// kept whole, in the capture and in the file.
TEST(LogFileTest, LinesFromTwoThreadsAreAllKeptWhole) {
    ScratchFolder dir;
    const std::string path = dir / "vexhold.log";
    Log::SetConsole(false);
    Log::ClearLines();
    Log::SetFile(path, 1u << 24, 1);
    constexpr int kLines = 5000;
    auto write = [](const char* who) {
        for (int i = 0; i < kLines; ++i) Log::Info("{} line {}", who, i);
    };
    std::thread other(write, "loader");
    write("window");
    other.join();
    Log::SetFile("");
    int fromLoader = 0, fromWindow = 0;
    for (const LogLine& l : Log::Lines()) {
        if (l.text.rfind("loader line ", 0) == 0) ++fromLoader;
        else if (l.text.rfind("window line ", 0) == 0) ++fromWindow;
        else ADD_FAILURE() << "a torn line: " << l.text;
    }
    EXPECT_EQ(fromLoader, kLines);
    EXPECT_EQ(fromWindow, kLines);
    Log::ClearLines();
    std::ifstream in(path);
    int fileLines = 0;
    for (std::string line; std::getline(in, line);) {
        EXPECT_NE(line.find(" line "), std::string::npos) << line;
        ++fileLines;
    }
    EXPECT_EQ(fileLines, 2 * kLines);
}

}  // namespace
}  // namespace vx::test
