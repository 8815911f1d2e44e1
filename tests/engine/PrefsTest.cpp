/*
 * Exercises the preference store through its own calls and, next to them, through a separate
 * SQLite connection to the file it writes. Prefs is state shared by the whole process, so the
 * fixture closes it around each test and gives each test its own folder. Most checks follow one
 * path: set values, end a frame so they are committed, then compare memory, the file and the
 * reopened store. Other tests damage, lock or edit the file while the store is closed, or end a
 * child process without closing it, and check what survives.
 */
#include "engine/prefs/Prefs.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cfloat>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/json/JsonText.h"
#include "support/TestWorld.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

class PrefsTest : public WorldTest {
protected:
    PrefsTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Parameterised tests have slashes in their names, which would otherwise turn the folder
        // into nested ones.
        for (char& c : name)
            if (c == '/') c = '-';
        // The process id keeps simultaneous runs apart, and the test name keeps the tests of one
        // run apart.
        dir = (fs::temp_directory_path() / ("vexhold-prefs-" + std::to_string(getpid()) + "-" + name)).string();
        // Process ids come round again, so a folder from an interrupted run may still be here with
        // old rows in it.
        fs::remove_all(dir);
        Prefs::Close();
    }
    ~PrefsTest() override {
        // Closed before the folder goes, so that no connection is left on deleted files.
        Prefs::Close();
        fs::remove_all(dir);
    }

    std::string File() const { return dir + "/prefs.sqlite"; }

    // What the file holds, read through a connection of its own: key -> "kind:value".
    std::map<std::string, std::string> OnDisk() const {
        std::map<std::string, std::string> rows;
        sqlite3* db = nullptr;
        // Read-only mode does not create a missing file, so looking never changes what a test
        // checks. A store that does not exist gives the same empty map as one with no rows.
        if (sqlite3_open_v2(File().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            // SQLite usually hands out a connection even when opening fails, and it must still be
            // closed.
            sqlite3_close(db);
            return rows;
        }
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                const auto text = [&](int col) {
                    // SQLite turns numbers into text here, so an int row reads as "int:1" and a
                    // float row as "float:0.5". An SQL NULL comes back as a null pointer.
                    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
                    return p ? std::string(p) : std::string("null");
                };
                rows[text(0)] = text(1) + ":" + text(2);
            }
        }
        // The statement has to go before the connection, which refuses to close while one is open.
        // If the prepare failed, st is null and this does nothing.
        sqlite3_finalize(st);
        sqlite3_close(db);
        return rows;
    }

    // Runs SQL on a store file the way another program (or an older build) would have left it.
    void WriteRaw(const std::string& sql) const {
        // SQLite creates a missing file but not the folder around it.
        fs::create_directories(dir);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        // Copied because SQLite owns the message and it is freed on the next line. The assertion
        // comes last, since it returns at once on failure and would leave the connection open.
        const std::string message = error ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << message;
    }

    std::string dir;
};

// ---------------------------------------------------------------- kinds and defaults

struct KindCase {
    const char* name;
    // Runs on an emptied store. It may make several calls, which all fall between two commits, so
    // their order has to be kept.
    std::function<void()> write;
    const char* key;
    std::optional<int> asInt;  // empty: answers the default
    // At most one of the three answers is set in a row, because a getter of another kind must not
    // convert the value. If none is set, the key must not exist at all.
    std::optional<float> asFloat;
    std::optional<std::string> asString;
};

std::vector<KindCase> KindCases() {
    using std::nullopt;
    // The text with a nul in it is given with its length of 10 bytes, as a plain literal would end
    // at the nul. The bytes are a, nul, b, space, two for the accented letter, space, quote, q and
    // double quote.
    return {
        {"int", [] { Prefs::SetInt("k", 7); }, "k", 7, nullopt, nullopt},
        {"int_min", [] { Prefs::SetInt("k", INT_MIN); }, "k", INT_MIN, nullopt, nullopt},
        {"int_max", [] { Prefs::SetInt("k", INT_MAX); }, "k", INT_MAX, nullopt, nullopt},
        {"float", [] { Prefs::SetFloat("k", 0.1f); }, "k", nullopt, 0.1f, nullopt},
        {"float_tiny", [] { Prefs::SetFloat("k", -FLT_MIN); }, "k", nullopt, -FLT_MIN, nullopt},
        {"float_huge", [] { Prefs::SetFloat("k", FLT_MAX); }, "k", nullopt, FLT_MAX, nullopt},
        {"float_zero_is_not_int", [] { Prefs::SetFloat("k", 0.0f); }, "k", nullopt, 0.0f, nullopt},
        {"string", [] { Prefs::SetString("k", "Level 7"); }, "k", nullopt, nullopt, "Level 7"},
        {"string_empty", [] { Prefs::SetString("k", ""); }, "k", nullopt, nullopt, ""},
        {"string_digits_is_not_int", [] { Prefs::SetString("k", "12"); }, "k", nullopt, nullopt, "12"},
        {"string_with_nul_and_utf8",
         [] { Prefs::SetString("k", std::string_view("a\0b \xc3\xa9 'q\"", 10)); }, "k", nullopt, nullopt,
         std::string("a\0b \xc3\xa9 'q\"", 10)},
        {"key_with_spaces_and_unicode", [] { Prefs::SetInt("h\xc3\xa9 score 1", 3); }, "h\xc3\xa9 score 1", 3,
         nullopt, nullopt},
        {"missing", [] {}, "k", nullopt, nullopt, nullopt},
        {"int_replaced_by_string",
         [] {
             // A key holds one value of one kind, so the second write must also make GetInt answer
             // its default again.
             Prefs::SetInt("k", 1);
             Prefs::SetString("k", "one");
         },
         "k", nullopt, nullopt, "one"},
        {"string_replaced_by_float",
         [] {
             Prefs::SetString("k", "one");
             Prefs::SetFloat("k", 2.5f);
         },
         "k", nullopt, 2.5f, nullopt},
        {"deleted",
         [] {
             Prefs::SetInt("k", 1);
             Prefs::DeleteKey("k");
         },
         "k", nullopt, nullopt, nullopt},
        {"deleted_then_set_again",
         [] {
             Prefs::SetInt("k", 1);
             // The deletion and the new value wait for the same commit. Were the deletion applied
             // last, the key would be gone after reopening.
             Prefs::DeleteKey("k");
             Prefs::SetInt("k", 2);
         },
         "k", 2, nullopt, nullopt},
        {"delete_all",
         [] {
             Prefs::SetInt("k", 1);
             Prefs::SetString("other", "x");
             Prefs::DeleteAll();
         },
         "k", nullopt, nullopt, nullopt},
        {"delete_all_then_set",
         [] {
             Prefs::SetInt("k", 1);
             // Clears only what was set before it; the 5 written afterwards in the same frame must
             // outlive the commit.
             Prefs::DeleteAll();
             Prefs::SetInt("k", 5);
         },
         "k", 5, nullopt, nullopt},
        {"non_finite_float_is_refused",
         [] {
             Prefs::SetFloat("k", 1.5f);
             // Refusing means that the earlier 1.5 stays, both in memory and in the file.
             Prefs::SetFloat("k", std::numeric_limits<float>::quiet_NaN());
             Prefs::SetFloat("k", std::numeric_limits<float>::infinity());
         },
         "k", nullopt, 1.5f, nullopt},
    };
}

void ExpectKind(const KindCase& c, const char* when) {
    SCOPED_TRACE(std::string(c.name) + " " + when);
    const bool present = c.asInt || c.asFloat || c.asString;
    EXPECT_EQ(Prefs::HasKey(c.key), present);
    // None of the rows stores -99, -99.5 or "default", so a default answer cannot pass for a
    // stored one.
    EXPECT_EQ(Prefs::GetInt(c.key, -99), c.asInt.value_or(-99));
    // Exact: a float must come back bit for bit.
    EXPECT_EQ(Prefs::GetFloat(c.key, -99.5f), c.asFloat.value_or(-99.5f));
    EXPECT_EQ(Prefs::GetString(c.key, "default"), c.asString.value_or("default"));
}

TEST_F(PrefsTest, KindsAndDefaultsInMemoryAndAfterReopening) {
    for (const KindCase& c : KindCases()) {
        ASSERT_TRUE(Prefs::Open(dir));
        // The rows share one folder, so the key of the row before is still in the file. Without
        // this, "missing" would find a value.
        Prefs::DeleteAll();
        c.write();
        ExpectKind(c, "before commit");
        // The end of the frame commits, which is what leaves nothing pending below.
        Frames(1);
        EXPECT_FALSE(Prefs::HasPendingWrites()) << c.name;
        Prefs::Close();
        ASSERT_TRUE(Prefs::Open(dir));
        ExpectKind(c, "after reopening");
        Prefs::Close();
    }
    // The log gathers lines over all rows, so one look at the end shows whether any reopening
    // rejected a value.
    EXPECT_FALSE(Log::Contains("skipped", LogLevel::Error));
    EXPECT_FALSE(Log::Contains("cannot be read", LogLevel::Error));
}

TEST_F(PrefsTest, WithoutOpenTheStoreLivesInMemory) {
    Prefs::SetInt("k", 3);
    EXPECT_EQ(Prefs::GetInt("k"), 3);
    // With no file open there is nothing to commit, so a value that was just set does not count as
    // pending.
    EXPECT_FALSE(Prefs::HasPendingWrites());
    Frames(1);
    EXPECT_EQ(Prefs::GetInt("k"), 3);
    EXPECT_FALSE(fs::exists(File()));
}

// ---------------------------------------------------------------- when writes become durable

class Writer : public Behaviour {
    VX_COMPONENT(Writer, Behaviour)
public:
    int frame = 0;
    // Starts at a value the frame counter never takes, so a frame that did not run shows up.
    int readBack = -1;
    void OnFrame() override {
        ++frame;
        Prefs::SetInt("frame", frame);
        // Read in the same call as the write, before the frame's commit, so the answer has to come
        // from memory.
        readBack = Prefs::GetInt("frame");
    }
};

TEST_F(PrefsTest, WriteIsVisibleAtOnceAndDurableAtTheEndOfTheFrame) {
    ASSERT_TRUE(Prefs::Open(dir));
    Writer* w = world->CreateEntity("writer")->AddComponent<Writer>();
    Frames(1);
    EXPECT_EQ(w->readBack, 1);
    EXPECT_EQ(OnDisk(), (std::map<std::string, std::string>{{"frame", "int:1"}}));

    // Set outside a frame: readable at once, on disk only once a frame has ended.
    Prefs::SetString("name", "pilot");
    EXPECT_EQ(Prefs::GetString("name"), "pilot");
    EXPECT_TRUE(Prefs::HasPendingWrites());
    EXPECT_EQ(OnDisk().count("name"), 0u);
    Frames(1);
    EXPECT_FALSE(Prefs::HasPendingWrites());
    // One commit carries both the name set between frames and the writer's second count.
    EXPECT_EQ(OnDisk(), (std::map<std::string, std::string>{{"frame", "int:2"}, {"name", "string:pilot"}}));

    // An enabled writer would set "frame" again during the next frame and hide the deletion.
    w->SetEnabled(false);
    Prefs::DeleteKey("frame");
    Prefs::SetFloat("volume", 0.5f);
    Frames(1);
    EXPECT_EQ(OnDisk(), (std::map<std::string, std::string>{{"name", "string:pilot"}, {"volume", "float:0.5"}}));
    Prefs::DeleteAll();
    Frames(1);
    EXPECT_TRUE(OnDisk().empty());
}

TEST_F(PrefsTest, BackgroundAndQuitCommitWithoutAFrame) {
    // The order matters: the return to the foreground is a change only after the background row,
    // and quitting comes last.
    const std::vector<std::pair<const char*, std::function<void(World&)>>> triggers = {
        {"background", [](World& w) { w.SetBackground(true); }},
        {"foreground", [](World& w) { w.SetBackground(false); }},
        {"quit", [](World& w) { w.Quit(); }},
    };
    ASSERT_TRUE(Prefs::Open(dir));
    for (const auto& [name, trigger] : triggers) {
        // Each trigger stores its own name, so one that commits nothing leaves the previous name
        // on disk and fails.
        Prefs::SetString("last", name);
        trigger(*world);
        EXPECT_EQ(OnDisk()["last"], std::string("string:") + name);
    }
}

TEST_F(PrefsTest, CommittedValuesSurviveAProcessKilledWithoutClosing) {
    ASSERT_TRUE(Prefs::Open(dir));
    Prefs::SetInt("old", 1);
    Prefs::SetInt("kept", 5);
    // An SQLite connection must not be carried across a fork, so the parent closes its own first
    // and the child opens another.
    Prefs::Close();

    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Two committed frames, then a write that no frame end reached, then gone.
        if (!Prefs::Open(dir) || Prefs::GetInt("old") != 1) _exit(2);
        // A committed deletion has to survive as well, so "old" must be absent from the final
        // snapshot.
        Prefs::DeleteKey("old");
        Prefs::SetInt("score", 1200);
        Prefs::SetFloat("sensitivity", 0.75f);
        world->Step(1 / 60.0f);
        // Replaces the 1200 committed one frame earlier; the parent must find 1300.
        Prefs::SetInt("score", 1300);
        Prefs::SetString("name", "pilot");
        world->Step(1 / 60.0f);
        Prefs::SetInt("uncommitted", 1);
        // Leaves without running destructors, so nothing closes the store. The fixture's
        // destructor would also delete the folder that the parent is about to read.
        _exit(0);
    }
    int status = 0;
    // The parent opens the store only after the child has ended, so both never use it at once.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(fs::exists(File() + "-wal"));  // the child never closed: its commits sit in the log

    ASSERT_TRUE(Prefs::Open(dir));
    EXPECT_EQ(Prefs::Snapshot().dump(), R"({"kept":5,"name":"pilot","score":1300,"sensitivity":0.75})");
    EXPECT_FALSE(Log::Contains("preference store", LogLevel::Error));
}

// ---------------------------------------------------------------- damaged stores

TEST_F(PrefsTest, DamagedStoreIsSetAsideAndANewOneStarted) {
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"garbage_bytes",
         [&] {
             fs::create_directories(dir);
             std::ofstream out(File(), std::ios::binary);
             // A fixed pattern, the same in each run. It begins with the bytes 11 and 48, not with
             // the text that opens an SQLite file.
             for (int i = 0; i < 4096; ++i) out.put(static_cast<char>((i * 37 + 11) & 0xff));
         }},
        {"text_file", [&] { std::ofstream(File()) << "score=12\n"; }},
        {"wrong_columns", [&] { WriteRaw("CREATE TABLE prefs (name TEXT, number INTEGER); INSERT INTO prefs VALUES ('a', 1);"); }},
        {"key_not_unique", [&] { WriteRaw("CREATE TABLE prefs (key TEXT, kind TEXT, value);"); }},
        {"damaged_header_of_a_real_store",
         [&] {
             ASSERT_TRUE(Prefs::Open(dir));
             Prefs::SetInt("k", 1);
             Prefs::Close();
             // Opened for reading as well as writing, because writing alone would empty the file.
             // Only the first 21 bytes change, and the table behind them stays.
             std::fstream f(File(), std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(0);
             f << "not a database header";
         }},
    };
    int n = 0;
    for (const auto& [name, damage] : cases) {
        SCOPED_TRACE(name);
        fs::create_directories(dir);
        damage();
        // Files set aside stay in the folder, so each case must get the next free number: the
        // first becomes damaged-1, the second damaged-2. An earlier copy is not overwritten.
        ++n;
        // Otherwise the messages of the case before could satisfy the checks below.
        Log::ClearLines();
        // The new store is usable: empty, and what is written to it lasts.
        EXPECT_TRUE(Prefs::Open(dir));
        EXPECT_TRUE(Log::Contains("cannot be read", LogLevel::Error));
        EXPECT_TRUE(Log::Contains("prefs.sqlite.damaged-" + std::to_string(n), LogLevel::Error));
        EXPECT_TRUE(fs::exists(File() + ".damaged-" + std::to_string(n)));
        EXPECT_EQ(Prefs::Snapshot(), Json::object());
        Prefs::SetInt("fresh", n);
        Frames(1);
        Prefs::Close();
        Log::ClearLines();
        EXPECT_TRUE(Prefs::Open(dir));
        EXPECT_EQ(Prefs::GetInt("fresh"), n);
        // The second opening must find nothing to report, which shows that the replacement is a
        // proper store.
        EXPECT_TRUE(Log::Lines().empty());
        Prefs::Close();
        fs::remove(File());
        // SQLite keeps its log and shared memory beside the store. Left behind, they could be
        // paired with the next case's file. Removing a file that is not there is no error.
        fs::remove(File() + "-wal");
        fs::remove(File() + "-shm");
    }
}

// Another process holding the store (a second copy of the game, a backup tool) once had the
// file renamed aside as damaged and the player's progress gone. The holder here keeps an
// exclusive lock for `holdMs`, then lets go.
TEST_F(PrefsTest, AStoreAnotherProcessHoldsIsWaitedForOrLeftAlone) {
    const struct {
        const char* name;
        int holdMs;
        // Compared with holdMs, this decides the outcome: a lock of 300 ms ends well within a wait
        // of 3000, while one of 1500 outlasts a wait of 200.
        int busyTimeoutMs;
        bool opens;
    } cases[] = {
        {"released while waiting", 300, 3000, true},
        {"held throughout", 1500, 200, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::SetBusyTimeout(c.busyTimeoutMs);
        ASSERT_TRUE(Prefs::Open(dir));
        Prefs::SetInt("progress", 17);
        Prefs::Close();
        // Lets the holder say when it has the lock. Without it the parent could open the store
        // first and the case would test nothing.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t holder = fork();
        ASSERT_NE(holder, -1);
        if (holder == 0) {
            sqlite3* db = nullptr;
            if (sqlite3_open(File().c_str(), &db) != SQLITE_OK) _exit(2);
            // Setting each value to itself makes this a real write transaction without changing
            // the data, and the holder rolls it back afterwards.
            if (sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE prefs SET value = value;",
                             nullptr, nullptr, nullptr) != SQLITE_OK)
                _exit(3);
            const char go = 1;
            if (write(ready[1], &go, 1) != 1) _exit(4);
            usleep(c.holdMs * 1000);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            _exit(0);
        }
        // With its own write end closed, the parent's read returns 0 if the holder dies early, and
        // the assertion fails instead of the test hanging.
        close(ready[1]);
        char go = 0;
        ASSERT_EQ(read(ready[0], &go, 1), 1);
        close(ready[0]);
        Log::ClearLines();
        EXPECT_EQ(Prefs::Open(dir), c.opens);
        EXPECT_FALSE(fs::exists(File() + ".damaged-1"));
        EXPECT_FALSE(Log::Contains("damaged", LogLevel::Error));
        if (c.opens) {
            EXPECT_EQ(Prefs::GetInt("progress"), 17);
        } else {
            EXPECT_TRUE(Log::Contains("in use by another program", LogLevel::Error));
            EXPECT_EQ(Prefs::GetInt("progress", -1), -1);  // memory only meanwhile
            Prefs::SetInt("progress", 1);                  // and nothing of it reaches the file
            Frames(1);
        }
        Prefs::Close();
        int status = 0;
        // The holder exits only after giving up its lock, so the opening below cannot meet it
        // again.
        ASSERT_EQ(waitpid(holder, &status, 0), holder);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        ASSERT_TRUE(Prefs::Open(dir));
        EXPECT_EQ(Prefs::GetInt("progress"), 17);  // the file kept the player's progress
        Prefs::Close();
        // The next case starts without this one's file.
        fs::remove_all(dir);
    }
    // The last case's 200 ms could otherwise carry over to later tests in this process.
    Prefs::SetBusyTimeout(2000);
}

// Bytes that are not UTF-8 in a key once stayed in the store and made every later report fail.
TEST_F(PrefsTest, KeysMustBeTextAndStringValuesAreRepaired) {
    ASSERT_TRUE(Prefs::Open(dir));
    EXPECT_NE(Prefs::SetFromText("bad\xFFkey", "1"), "");
    // The literal is split because a hex escape takes in all hex digits that follow, and b, a and
    // d are hex digits.
    Prefs::SetInt("also\xC0" "bad", 2);
    Prefs::SetString("bad\xFE", "x");
    EXPECT_EQ(Prefs::SetFromText("name", "'pil\xFFot'"), "");
    Prefs::SetString("title", "caf\xC3\xA9 \xE2\x82");
    Frames(1);
    // One line for each of the three refused keys. The two bad values are repaired and do not add
    // to this count.
    EXPECT_EQ(Log::Count("is not valid UTF-8 text"), 3u);
    // EF BF BD is the UTF-8 form of the replacement character. The single FF byte becomes one of
    // them, and the sequence cut off after E2 82 becomes two, one for each byte.
    EXPECT_EQ(Prefs::Snapshot(), (Json{{"name", "pil\xEF\xBF\xBDot"}, {"title", "caf\xC3\xA9 \xEF\xBF\xBD\xEF\xBF\xBD"}}));
    Prefs::Close();

    // A key written by an older build is kept, and the report of it is still valid JSON.
    WriteRaw("INSERT INTO prefs VALUES (CAST(x'6bff' AS TEXT), 'int', 5);");
    ASSERT_TRUE(Prefs::Open(dir));
    // The name, the title and the key inserted by hand, which loading does not reject.
    EXPECT_EQ(Prefs::Snapshot().size(), 3u);
    EXPECT_NO_THROW(JsonText::Dump(Prefs::Snapshot()));
}

TEST_F(PrefsTest, UnopenableFolderKeepsTheStoreInMemory) {
    fs::create_directories(dir);
    std::ofstream(dir + "/file") << "x";
    EXPECT_FALSE(Prefs::Open(dir + "/file"));  // a file where the folder should be
    EXPECT_TRUE(Log::Contains("memory only", LogLevel::Error));
    Prefs::SetInt("k", 4);
    // Ending a frame with no file behind the store must not lose the value.
    Frames(1);
    EXPECT_EQ(Prefs::GetInt("k"), 4);
}

TEST_F(PrefsTest, StoredValuesOfAnUnknownKindAreSkipped) {
    ASSERT_TRUE(Prefs::Open(dir));
    Prefs::SetInt("good", 1);
    // Closed so that the rows go straight into the file and are judged by the loading code on the
    // next opening.
    Prefs::Close();
    WriteRaw(
        "INSERT INTO prefs VALUES ('bool', 'bool', 1);"
        "INSERT INTO prefs VALUES ('int-as-text', 'int', 'seven');"
        "INSERT INTO prefs VALUES ('int-too-big', 'int', 4294967296);"
        "INSERT INTO prefs VALUES ('float-null', 'float', NULL);"
        "INSERT INTO prefs VALUES ('string-blob', 'string', x'0102');"
        "INSERT INTO prefs VALUES ('float-from-int', 'float', 3);"
        "INSERT INTO prefs VALUES ('text', 'string', 'ok');");
    ASSERT_TRUE(Prefs::Open(dir));
    // A whole number under the kind float is accepted and reads 3.0. The other odd rows are
    // dropped one by one; 4294967296 is 2 to the power 32, which would become 0 if cut to 32 bits.
    EXPECT_EQ(Prefs::Snapshot().dump(), R"({"float-from-int":3.0,"good":1,"text":"ok"})");
    for (const char* bad : {"'bool'", "'int-as-text'", "'int-too-big'", "'float-null'", "'string-blob'"})
        EXPECT_TRUE(Log::Contains(std::string("preference ") + bad, LogLevel::Error)) << bad;
    // Bad rows alone do not make the file count as damaged, so the good ones beside them are kept.
    EXPECT_FALSE(fs::exists(File() + ".damaged-1"));
}

// ---------------------------------------------------------------- text values and snapshot

TEST_F(PrefsTest, SetFromText) {
    struct Case {
        const char* text;
        const char* expect;  // the key's value in the snapshot, or nullptr for an error
    };
    // Unquoted text with a point is read as a float, without one as an int. So "1.5e2" gives 150.0
    // while "1e5" fails, and 2147483648, one past the largest int, is an error and not a float.
    // "1.0e99" has a point but exceeds the float range. Quotes must match at both ends, and "42"
    // in quotes stays a string.
    const Case cases[] = {
        {"42", "42"},
        {"-7", "-7"},
        {"+3", "3"},
        {" 12 ", "12"},
        {"2147483647", "2147483647"},
        {"-2147483648", "-2147483648"},
        {"1.5", "1.5"},
        {"-0.25", "-0.25"},
        {".5", "0.5"},
        {"2.", "2.0"},
        {"1.5e2", "150.0"},
        {"\"hello world\"", "\"hello world\""},
        {"'single'", "\"single\""},
        {"\"\"", "\"\""},
        {"'it\"s'", "\"it\\\"s\""},
        {"\"42\"", "\"42\""},
        // malformed
        {"", nullptr},
        {"abc", nullptr},
        {"1e5", nullptr},
        {"1.2.3", nullptr},
        {"12abc", nullptr},
        {"0x10", nullptr},
        {"2147483648", nullptr},
        {"+-1", nullptr},
        {"--1", nullptr},
        {".", nullptr},
        {"\"unterminated", nullptr},
        {"'mixed\"", nullptr},
        {"\"", nullptr},
        {"inf.0", nullptr},
        {"1.0e99", nullptr},
        {"true", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("text <") + c.text + ">");
        // Put back before each text, so a rejected one that still wrote something, or removed the
        // key, is noticed.
        Prefs::SetString("level.name", "before");
        const std::string error = Prefs::SetFromText("level.name", c.text);
        if (c.expect) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(Prefs::Snapshot()["level.name"].dump(), c.expect);
        } else {
            EXPECT_NE(error.find("'level.name'"), std::string::npos) << error;
            EXPECT_EQ(Prefs::GetString("level.name"), "before");  // unchanged
            // The caller gets the same message that goes to the log.
            EXPECT_TRUE(Log::Contains(error, LogLevel::Error));
        }
    }
    // An empty key is refused even with a valid value.
    EXPECT_NE(Prefs::SetFromText("", "1"), "");
    EXPECT_FALSE(Prefs::HasKey(""));
}

TEST_F(PrefsTest, SnapshotIsSortedAndKeepsKinds) {
    Prefs::SetString("zeta", "last");
    Prefs::SetFloat("alpha", 0.1f);
    Prefs::SetInt("Mid", 3);
    Prefs::SetFloat("beta", 2.0f);
    Prefs::SetInt("alpha2", -1);
    // Keys sort by byte value, so the capital in "Mid" comes before the lower-case keys. The float
    // 0.1 prints without the extra digits it would show as a double, and 2.0 keeps its point, so
    // it still reads as a float.
    EXPECT_EQ(Prefs::Snapshot().dump(), R"({"Mid":3,"alpha":0.1,"alpha2":-1,"beta":2.0,"zeta":"last"})");
}

}  // namespace
}  // namespace vx::test
using vx::test::Writer;
// Stands outside the namespaces, so the using line above is needed to make the plain name visible
// here.
VX_DESCRIBE(Writer) {}
