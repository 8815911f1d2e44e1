// Typed calls go down the order of the game's folders (docs/game/folders.md); anything that
// goes up must be a message or a by-name call.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kOrder = {"core",  "services", "menus",   "aim",    "level",
                                         "weapons", "damage", "enemies", "results"};

// File (relative to src/game) → header it may include against the order, with the reason in
// docs/game/folders.md.
const std::set<std::pair<std::string, std::string>> kExceptions = {
    {"aim/CamZoom.cpp", "game/weapons/GunCatalogue.h"},
};

int Rank(const std::string& folder) {
    auto it = std::find(kOrder.begin(), kOrder.end(), folder);
    return it == kOrder.end() ? -1 : static_cast<int>(it - kOrder.begin());
}

TEST(IncludeOrderTest, TypedIncludesGoDownTheFolderOrder) {
    const fs::path game = fs::path(VEXHOLD_TEST_DIR) / ".." / "src" / "game";
    ASSERT_TRUE(fs::is_directory(game));
    const std::regex include(R"re(^\s*#\s*include\s+"game/([a-z]+)/[^"]+")re");
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(game)) {
        if (!entry.is_regular_file()) continue;
        const fs::path rel = fs::relative(entry.path(), game);
        if (rel.begin() == rel.end() || std::next(rel.begin()) == rel.end()) continue;  // files at the top
        const std::string folder = rel.begin()->string();
        const int own = Rank(folder);
        EXPECT_GE(own, 0) << "src/game/" << folder << " is not in the folder order";
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const std::string header = line.substr(line.find("game/"), line.rfind('"') - line.find("game/"));
            if (kExceptions.count({rel.generic_string(), header})) continue;
            EXPECT_LE(Rank(m[1]), own) << rel.generic_string() << ":" << number << " includes " << header
                                       << ", which is later in the order: call it by name or by message";
        }
    }
    EXPECT_GT(files, 50) << "the game's sources were not found where the test looks";
}

TEST(IncludeOrderTest, TheCheckCatchesAnUpwardInclude) {
    // The rule applied to a line a level file must not have.
    const std::regex include(R"re(^\s*#\s*include\s+"game/([a-z]+)/[^"]+")re");
    std::smatch m;
    const std::string line = "#include \"game/enemies/EnemyPatrol.h\"";
    ASSERT_TRUE(std::regex_search(line, m, include));
    EXPECT_GT(Rank(m[1]), Rank("level"));
    EXPECT_EQ(Rank("nowhere"), -1);
}

}  // namespace
