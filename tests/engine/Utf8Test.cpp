/*
 * Runs a table of byte strings through the UTF-8 check and the repair function, then follows bad
 * bytes from a log call into the stored line and on to a JSON dump. The table ties the two
 * functions together: whatever the repair returns must pass the check.
 */
#include "engine/Utf8.h"

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/json/JsonText.h"

namespace vx::test {
namespace {

TEST(Utf8Test, ValidTextPassesAndEveryBadByteIsReplaced) {
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    const struct {
        const char* name;
        // A std::string and not a char pointer, so that the row with a NUL inside keeps all 3 of
        // its bytes.
        std::string text;
        bool valid;
        // One U+FFFD stands for each bad byte, not for each bad sequence: the cut-off E2 82 after
        // "ab" becomes two of them.
        std::string sanitized;
    } cases[] = {
        {"ascii", "Level1", true, "Level1"},
        {"empty", "", true, ""},
        {"two-byte", "caf\xC3\xA9", true, "caf\xC3\xA9"},
        {"three-byte", "\xE2\x82\xAC", true, "\xE2\x82\xAC"},
        {"four-byte", "\xF0\x9F\x9A\x81", true, "\xF0\x9F\x9A\x81"},
        {"nul inside", std::string("a\0b", 3), true, std::string("a\0b", 3)},
        {"lone 0xff", "k\xFF", false, "k" + r},
        {"lone continuation", "\x80x", false, r + "x"},
        {"cut short at the end", "ab\xE2\x82", false, "ab" + r + r},
        {"overlong slash", "\xC0\xAF", false, r + r},
        {"overlong three-byte", "\xE0\x80\xAF", false, r + r + r},
        {"surrogate", "\xED\xA0\x80", false, r + r + r},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false, r + r + r + r},
        {"0xF5 lead", "\xF5\x80\x80\x80", false, r + r + r + r},
        {"good after bad", "\xFF\xC3\xA9", false, r + "\xC3\xA9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8::IsValid(c.text), c.valid);
        const std::string s = Utf8::Sanitize(c.text);
        EXPECT_EQ(s, c.sanitized);
        EXPECT_TRUE(Utf8::IsValid(s));
    }
}

// A log line quoting bad bytes (a scene name, a script line) once made the report writer throw
// at the end of the run.
TEST(Utf8Test, LogLinesWithBadBytesCanBeWrittenAsJson) {
    Log::SetConsole(false);
    // The log is shared static state, so lines left by earlier code would break the count of one
    // below.
    Log::ClearLines();
    Log::Error("scene '{}' does not exist", "Lev\xFF\xFE");
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_TRUE(Utf8::IsValid(Log::Lines()[0].text));
    EXPECT_EQ(Log::Lines()[0].text, "scene 'Lev\xEF\xBF\xBD\xEF\xBF\xBD' does not exist");
    // The "raw" value never went through the log, so Dump itself has to cope with an invalid byte.
    Json report = {{"text", Log::Lines()[0].text}, {"raw", "\xC0"}};
    EXPECT_NO_THROW(JsonText::Dump(report, 2));
    Log::ClearLines();
}

}  // namespace
}  // namespace vx::test
