// The golden report: one Level1 run of the bot through the built program, from a fresh data
// folder, must give the very report whose SHA-256 the tree holds, in the debug and the release
// build alike. A change in floating-point results, frame order, randomness or the game's rules
// shows here first; scripts/golden --refresh stores a new hash after a change meant to alter play.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "support/RunBinary.h"
#include "support/SceneTestWorld.h"

namespace vx::test {
namespace {

std::string Sha256Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    std::string hex;
    char two[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(two, sizeof two, "%02x", digest[i]);
        hex += two;
    }
    return hex;
}

// "key: value" of the golden file.
std::string Entry(const std::string& text, const std::string& key) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + ": ", 0) == 0) return line.substr(key.size() + 2);
    return "";
}

TEST(AutoplayGoldenTest, LevelOneReportMatchesTheStoredHash) {
    // A fixed digest of known bytes: the hashing itself is sound.
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

    std::ifstream golden(std::string(VEXHOLD_TEST_DIR) + "/data/golden/autoplay-Level1.txt");
    const std::string text((std::istreambuf_iterator<char>(golden)), std::istreambuf_iterator<char>());
    const std::string args = Entry(text, "args"), stored = Entry(text, "sha256");
    ASSERT_FALSE(args.empty());
    ASSERT_EQ(stored.size(), 64u) << text;

    TempDir dir;
    const std::string report = dir.path() + "/report.json";
    const Outcome run = RunBinary(args + " --data-dir " + dir.path() + "/data --report " + report);
    ASSERT_EQ(run.code, 0);
    std::ifstream in(report, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_NE(bytes.find("\"result\": \"won\""), std::string::npos) << "the stored run is a win";
    EXPECT_EQ(Sha256Hex(bytes), stored) << "this build plays Level1 differently; if that is meant, run scripts/golden --refresh";
}

}  // namespace
}  // namespace vx::test
