/*
 * Checks how records described by field macros become JSON text and are read back into an existing
 * object. Reading has two levels of failure: text that is not a valid JSON object gives an error
 * result and leaves the record alone, while a field of the wrong type gives a warning, keeps its
 * value and lets the other fields load. Warnings appear both in the result and in the static log,
 * which the fixture clears before each test. The remaining tests feed in random or badly encoded
 * bytes and expect no exception.
 */
#include "engine/json/JsonRecords.h"

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"
#include "support/TestWorld.h"

namespace vx::test {
namespace {

enum class Network { None = 0, Admob = 1, Vungle = 2 };

struct Link {
    VX_RECORD(Link)
    std::string url = "none";
    int weight = 1;
};

struct Config {
    VX_RECORD(Config)
    bool isRated = false;
    // Defaults such as 7 and 2.5 let a test tell a field that was left alone from one that was
    // reset to zero.
    int count = 7;
    float delay = 2.5f;
    std::string name = "default";
    Network network = Network::Admob;
    // Starts with one element, so a failed read that emptied or partly filled the list would show.
    std::vector<Network> order{Network::Vungle};
    std::vector<std::string> tags;
    Link link;
    std::vector<Link> links;
};

}  // namespace
}  // namespace vx::test
using vx::test::Config;
using vx::test::Link;
// The names given here become the JSON keys.
VX_DESCRIBE_RECORD(Link) { t.VX_FIELD(url).VX_FIELD(weight); }
VX_DESCRIBE_RECORD(Config) {
    t.VX_FIELD(isRated).VX_FIELD(count).VX_FIELD(delay).VX_FIELD(name).VX_FIELD(network).VX_FIELD(order)
        .VX_FIELD(tags).VX_FIELD(link).VX_FIELD(links);
}

namespace vx::test {
namespace {

class JsonRecordsTest : public ::testing::Test {
protected:
    JsonRecordsTest() {
        // The tests provoke warnings on purpose; this keeps them off the console while the log
        // still stores them for the checks.
        Log::SetConsole(false);
        Log::ClearLines();
    }
};

TEST_F(JsonRecordsTest, WritesFieldNamesNestedObjectsArraysAndEnumerationsAsIntegers) {
    Config c;
    c.isRated = true;
    c.network = Network::Vungle;
    c.order = {Network::Admob, Network::None};
    c.tags = {"a", "b"};
    c.link = {"http://x", 3};
    c.links = {{"u1", 1}, {"u2", 2}};
    // Both sides are parsed before comparing, so key order and spacing do not matter.
    const Json j = Json::parse(JsonRecords::ToJson(c));
    EXPECT_EQ(j, Json::parse(R"({"isRated": true, "count": 7, "delay": 2.5, "name": "default", "network": 2,
        "order": [1, 0], "tags": ["a", "b"], "link": {"url": "http://x", "weight": 3},
        "links": [{"url": "u1", "weight": 1}, {"url": "u2", "weight": 2}]})"));
    // The second argument chooses between text spread over lines and text on a single line.
    EXPECT_NE(JsonRecords::ToJson(c, true).find('\n'), std::string::npos);
    EXPECT_EQ(JsonRecords::ToJson(c, false).find('\n'), std::string::npos);
}

TEST_F(JsonRecordsTest, ReadsBackWhatItWrote) {
    Config c;
    c.count = -3;
    // 0.125 is exact in binary, so the plain equality below is valid.
    c.delay = 0.125f;
    c.name = "ünïcode \"quoted\"\n";
    c.network = Network::None;
    c.link.weight = 9;
    c.links = {{"a", 4}};
    Config back;
    ASSERT_TRUE(JsonRecords::FromJson(JsonRecords::ToJson(c), back));
    EXPECT_EQ(back.count, -3);
    EXPECT_EQ(back.delay, 0.125f);
    EXPECT_EQ(back.name, c.name);
    EXPECT_EQ(back.network, Network::None);
    EXPECT_EQ(back.link.weight, 9);
    ASSERT_EQ(back.links.size(), 1u);
    EXPECT_EQ(back.links[0].url, "a");
}

TEST_F(JsonRecordsTest, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    Config c;
    const auto r = JsonRecords::FromJson(R"({"count": 12, "unknown": [1, 2], "link": {"weight": 5, "extra": null}})", c);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.warnings.empty());
    EXPECT_EQ(c.count, 12);
    EXPECT_EQ(c.name, "default");
    EXPECT_EQ(c.delay, 2.5f);
    EXPECT_EQ(c.link.weight, 5);
    EXPECT_EQ(c.link.url, "none");  // a nested record keeps what its object leaves out
    ASSERT_EQ(c.order.size(), 1u);
}

TEST_F(JsonRecordsTest, AValueOfTheWrongTypeKeepsTheDefaultAndIsLogged) {
    struct Case {
        const char* json;
        const char* field;
    };
    // An int field accepts neither a fraction nor a number beyond its range: 1.5 is not rounded
    // and 99999999999 does not wrap. In [1, "x"] the first element is good, yet the whole list is
    // refused.
    for (const Case& k : {Case{R"({"count": "12"})", "count"}, Case{R"({"count": 1.5})", "count"},
                          Case{R"({"count": 99999999999})", "count"}, Case{R"({"isRated": "yes"})", "isRated"},
                          Case{R"({"delay": [1]})", "delay"}, Case{R"({"name": 5})", "name"},
                          Case{R"({"network": "ADMOB"})", "network"}, Case{R"({"order": {"a": 1}})", "order"},
                          Case{R"({"order": [1, "x"]})", "order"}, Case{R"({"link": 3})", "link"},
                          Case{R"({"tags": [1]})", "tags"}}) {
        Log::ClearLines();
        Config c;
        const auto r = JsonRecords::FromJson(k.json, c);
        EXPECT_TRUE(r.ok) << k.json;
        ASSERT_EQ(r.warnings.size(), 1u) << k.json;
        // Searching backwards from position 0 can match only at the start, so the warning must
        // begin with the field name and a colon.
        EXPECT_EQ(r.warnings[0].rfind(std::string(k.field) + ":", 0), 0u) << r.warnings[0];
        EXPECT_TRUE(Log::Contains(std::string("Config.") + k.field, LogLevel::Warning)) << k.json;
        const Config fresh;
        // Comparing the full text with a fresh record covers every described field at once. After
        // [1, "x"], for example, order must still be [2].
        EXPECT_EQ(JsonRecords::ToJson(c), JsonRecords::ToJson(fresh)) << k.json;
    }
    // The other fields of the same text still load.
    Config c;
    const auto r = JsonRecords::FromJson(R"({"count": "bad", "name": "kept", "link": {"url": 1, "weight": 4}})", c);
    // One warning is for count, the other for url inside link, whose weight still loads.
    EXPECT_EQ(r.warnings.size(), 2u);
    EXPECT_EQ(c.count, 7);
    EXPECT_EQ(c.name, "kept");
    EXPECT_EQ(c.link.weight, 4);
    EXPECT_EQ(c.link.url, "none");
}

TEST_F(JsonRecordsTest, TextThatIsNotAJsonObjectIsAnErrorResult) {
    // A parser that recursed once per bracket could run out of stack on 100000 levels; this has to
    // come back as an ordinary error.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The explicit length 4 keeps the zero byte, where a plain literal would end. The name holding
    // a lone 0xff is well-formed JSON apart from its encoding, and is refused for that.
    const std::vector<std::string> texts = {"", "   ", "{", "{\"count\": 1,}", "not json", "[1, 2]", "5", "null", "\"text\"",
                                   std::string("\xff\xfe\x00\x01", 4), std::string("{\"name\": \"\xff\"}"), deep};
    for (const std::string& text : texts) {
        Config c;
        // Differs from the default 7, so a failed read that reset the record would be caught.
        c.count = 42;
        const auto r = JsonRecords::FromJson(text, c);
        EXPECT_FALSE(r.ok) << text.substr(0, 20);
        EXPECT_FALSE(r.error.empty());
        EXPECT_EQ(c.count, 42);
    }
}

TEST_F(JsonRecordsTest, RandomBytesNeverThrow) {
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    Random::Seed(99);
    for (int i = 0; i < 300; ++i) {
        // The valid start takes the parser as far as a value, so the random bytes are not all
        // rejected at the first character.
        std::string text = "{\"count\": ";
        const int n = Random::Range(0, 40);
        for (int k = 0; k < n; ++k) text.push_back(static_cast<char>(Random::Range(0, 256)));
        Config c;
        EXPECT_NO_THROW(JsonRecords::FromJson(text, c));
    }
}

TEST_F(JsonRecordsTest, WritingTextThatIsNotUtf8DoesNotThrow) {
    Config c;
    c.name = "bad \xff\xfe bytes";
    std::string out;
    EXPECT_NO_THROW(out = JsonRecords::ToJson(c));
    Config back;
    // Only readable output is required. The name is not compared, because bytes that are not UTF-8
    // need not survive.
    EXPECT_TRUE(JsonRecords::FromJson(out, back));
}

}  // namespace
}  // namespace vx::test
