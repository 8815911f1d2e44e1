// Program binaries kept between runs: a program built once is stored, the next build of the same
// sources loads it and draws the same; a damaged, foreign or refused file is logged, removed and
// compiled again, never a failed build; an unusable folder leaves the cache off.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "Support.h"
#include "WindowFixture.h"
#include "app/desktop/gl/ProgramCache.h"
#include "app/desktop/gl/Shader.h"

namespace vx::desktop::test {
namespace {

// One triangle over the viewport in a colour given by a uniform.
const char* const kVertex = R"(
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    gl_Position = vec4(p, 0.0, 1.0);
}
)";
const char* const kFragment = R"(
uniform vec3 uColor;
out vec4 fragColor;
void main() { fragColor = vec4(uColor, 1.0); }
)";

class ProgramCacheTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Log::ClearLines();  // the fixture's own lines (a missing sound device)
        cache().Open(folder.path() + "/shaders");
        if (!cache().enabled()) GTEST_SKIP() << "this driver keeps no program binaries";
        glGenVertexArrays(1, &vao_);
    }
    void TearDown() override {
        if (vao_) glDeleteVertexArrays(1, &vao_);
        cache().Close();
        WindowTest::TearDown();
    }
    static ProgramCache& cache() { return ProgramCache::Shared(); }
    std::string File() const {
        const std::string preamble = ShaderPreamble(false);
        return cache().PathFor("probe", preamble + kVertex, preamble + kFragment);
    }
    // The centre pixel after drawing with `shader` in (0.2, 0.6, 1.0).
    Pixel DrawWith(const Shader& shader) {
        glViewport(0, 0, 16, 16);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        shader.Use();
        glUniform3f(shader.Uniform("uColor"), 0.2f, 0.6f, 1.0f);
        glBindVertexArray(vao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        uint8_t p[4] = {};
        glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }
    static void ExpectProbeColour(const Pixel& p) {
        EXPECT_NEAR(p.r, 51, 2);
        EXPECT_NEAR(p.g, 153, 2);
        EXPECT_NEAR(p.b, 255, 2);
    }
    std::string Read() const {
        std::ifstream in(File(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void Write(const std::string& bytes) const { std::ofstream(File(), std::ios::binary | std::ios::trunc) << bytes; }

    TempFolder folder;
    GLuint vao_ = 0;
};

TEST_F(ProgramCacheTest, AProgramBuiltOnceLoadsFromItsFileAndDrawsTheSame) {
    Shader first;
    ASSERT_TRUE(first.Build("probe", kVertex, kFragment));
    EXPECT_EQ(cache().misses(), 1);
    EXPECT_EQ(cache().hits(), 0);
    ASSERT_TRUE(std::filesystem::exists(File()));
    ExpectProbeColour(DrawWith(first));

    Shader second;
    ASSERT_TRUE(second.Build("probe", kVertex, kFragment));
    EXPECT_EQ(cache().hits(), 1) << "the second build is loaded, not compiled";
    ExpectProbeColour(DrawWith(second));

    // Other sources (here a define) are another program with a file of its own.
    Shader other;
    ASSERT_TRUE(other.Build("probe", kVertex, kFragment, false, "#define UNUSED 1\n"));
    EXPECT_EQ(cache().misses(), 2);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path() + "/shaders"),
                            std::filesystem::directory_iterator()),
              2);
    EXPECT_EQ(cache().rejected(), 0);
    for (const LogLine& l : Log::Lines()) EXPECT_EQ(l.level, LogLevel::Info) << l.text;
}

TEST_F(ProgramCacheTest, ABadFileIsLoggedRemovedAndCompiledAgain) {
    {
        Shader seed;
        ASSERT_TRUE(seed.Build("probe", kVertex, kFragment));
    }
    const std::string good = Read();
    ASSERT_GT(good.size(), 32u);
    struct Case {
        const char* what;
        std::function<std::string(std::string)> spoil;
        const char* logged;
    };
    const Case cases[] = {
        {"empty", [](std::string) { return std::string(); }, "cut short"},
        {"cut inside the header", [](std::string s) { return s.substr(0, 20); }, "cut short"},
        {"cut inside the binary", [](std::string s) { return s.substr(0, s.size() - 7); }, "wrong length"},
        {"some other file", [](std::string s) { return std::string(s.size(), 'x'); }, "not a program binary"},
        {"one byte of the binary changed", [](std::string s) { s[s.size() / 2 + 16] ^= 0x5a; return s; }, "checksum"},
        {"another program's key", [](std::string s) { s[8] ^= 1; return s; }, "other sources"},
        // Consistent in itself but nothing a driver can load: as after a driver update that
        // kept its version string.
        {"a binary the driver refuses",
         [](std::string s) {
             if (s.size() <= 32) return s;  // no binary behind the header (and GCC then sees the bound)
             for (size_t i = 32; i < s.size(); ++i) s[i] = char(i * 7);
             uint64_t h = 14695981039346656037ull;
             for (size_t i = 32; i < s.size(); ++i) h = (h ^ uint8_t(s[i])) * 1099511628211ull;
             s.replace(24, 8, reinterpret_cast<const char*>(&h), 8);
             return s;
         },
         "refused by the driver"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::ClearLines();
        Write(c.spoil(good));
        const int rejected = cache().rejected();
        Shader shader;
        ASSERT_TRUE(shader.Build("probe", kVertex, kFragment));
        EXPECT_EQ(cache().rejected(), rejected + 1);
        EXPECT_TRUE(Log::Contains(c.logged, LogLevel::Warning)) << "a line names what was wrong";
        EXPECT_TRUE(Log::Contains(File(), LogLevel::Warning)) << "and the file";
        ExpectProbeColour(DrawWith(shader));
        // Compiled again and stored afresh: the next build loads it.
        const int hits = cache().hits();
        Shader again;
        ASSERT_TRUE(again.Build("probe", kVertex, kFragment));
        EXPECT_EQ(cache().hits(), hits + 1);
    }
}

TEST_F(ProgramCacheTest, AFolderThatCannotBeMadeLeavesTheCacheOff) {
    const std::string blocker = folder.path() + "/a-file";
    std::ofstream(blocker) << "not a folder";
    cache().Open(blocker + "/shaders");
    EXPECT_FALSE(cache().enabled());
    EXPECT_TRUE(Log::Contains("shader cache: off", LogLevel::Warning));
    Shader shader;
    ASSERT_TRUE(shader.Build("probe", kVertex, kFragment));
    ExpectProbeColour(DrawWith(shader));
}

}  // namespace
}  // namespace vx::desktop::test
