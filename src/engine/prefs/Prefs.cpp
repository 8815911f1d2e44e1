/*
 * Keeps typed key-value preferences in memory and copies changes to an SQLite file in batches.
 * Open loads the rows into a map; reads then touch only that map, while setters and deletes change
 * it and note what the file still lacks. Commit writes those notes in one transaction, called by
 * PrefsSystem at the end of a frame, on background changes and on quit, and by Close. Without a
 * usable file the same calls work on memory alone. Open closes the previous store first, so values
 * set before it do not carry over.
 */
#include "engine/prefs/Prefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>
#include <variant>

#include "engine/Log.h"
#include "engine/Utf8.h"

namespace vx::Prefs {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "prefs.sqlite";
// Kinds as stored in the `kind` column.
constexpr const char* kKindNames[] = {"int", "float", "string"};

using Value = std::variant<int, float, std::string>;

// How an attempt to open the store ended. Only a damaged file is set aside; a busy one (another
// process holds it) or one that fails for other reasons (permissions, a full disk) is left alone.
enum class OpenResult { Ok, Damaged, Busy, Failed };

// Handed to SQLite when a store is opened, so a change through SetBusyTimeout takes effect at the
// next Open.
int busyTimeoutMs = 2000;
constexpr int kOpenAttempts = 2;

// The in-memory map is the truth; the database follows it at every commit.
struct Store {
    // std::less<> lets find take a string_view without building a string for each lookup.
    std::map<std::string, Value, std::less<>> values;
    // A key is never in both changed and deleted: Put moves it into changed, and DeleteKey moves
    // it into deleted.
    std::set<std::string, std::less<>> changed;  // to write at the next commit
    std::set<std::string, std::less<>> deleted;  // to delete at the next commit
    bool clearAll = false;                       // DeleteAll since the last commit
    bool commitFailing = false;                  // logs a failing commit once, not every frame

    sqlite3* db = nullptr;
    std::string path;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
};

// Created on first use, so there is a store, empty and without a database, even before Open is
// called.
Store& S() {
    static Store store;
    return store;
}

bool Pending(const Store& s) { return s.clearAll || !s.changed.empty() || !s.deleted.empty(); }

void ForgetPending(Store& s) {
    s.changed.clear();
    s.deleted.clear();
    s.clearAll = false;
}

// Also fit for a store that is half open or never opened: finalizing a null statement does
// nothing. The statements go before the connection they belong to, and the nulls allow a second
// call.
void CloseDatabase(Store& s) {
    for (sqlite3_stmt** st : {&s.upsert, &s.remove, &s.removeAll, &s.begin, &s.commit, &s.rollback}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
    if (s.db) sqlite3_close_v2(s.db);
    s.db = nullptr;
}

// sqlite3_open_v2 leaves a null handle only when it cannot allocate one, so null is reported as
// lack of memory.
std::string DbError(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    // The text is copied into error before sqlite3_free releases it.
    error = message ? message : DbError(db);
    sqlite3_free(message);
    return false;
}

bool Prepare(sqlite3* db, const char* sql, sqlite3_stmt** out, std::string& error) {
    // The persistent flag tells SQLite that the statement will be kept for long and reused, as the
    // write statements in Store are.
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK) return true;
    error = DbError(db);
    return false;
}

// The one table must have exactly the columns key (the primary key), kind and value.
bool SchemaMatches(sqlite3* db, std::string& error) {
    sqlite3_stmt* st = nullptr;
    if (!Prepare(db, "PRAGMA table_info(prefs)", &st, error)) return false;
    std::map<std::string, int> columns;  // name -> primary-key position
    int rc;
    // In table_info rows, column 1 is the column's name and column 5 its position in the primary
    // key, 0 for a column outside it.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        columns[name ? name : ""] = sqlite3_column_int(st, 5);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        error = DbError(db);
        return false;
    }
    const std::map<std::string, int> expected{{"key", 1}, {"kind", 0}, {"value", 0}};
    // Comparing whole maps refuses missing columns, extra ones and a different primary key alike.
    // Column order and declared types are not compared.
    if (columns != expected) {
        error = "the prefs table has other columns than key, kind and value";
        return false;
    }
    return true;
}

// One stored row back to a value; false (and an error text) for a row that cannot be used.
bool ReadRow(sqlite3_stmt* st, std::string& key, Value& value, std::string& error) {
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    const auto* kind = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    // The byte count is used rather than the terminating NUL, so text with a NUL inside comes back
    // whole.
    key = k ? std::string(k, sqlite3_column_bytes(st, 0)) : std::string();
    const std::string kindName = kind ? kind : "(none)";
    const int type = sqlite3_column_type(st, 2);
    if (kindName == "int" && type == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(st, 2);
        // SQLite integers have 64 bits. A stored 3000000000 is refused here instead of being cut
        // down to some other int.
        if (v < INT32_MIN || v > INT32_MAX) {
            error = "integer out of range";
            return false;
        }
        value = static_cast<int>(v);
        return true;
    }
    // A whole number stored as an integer is accepted too: 3 under kind "float" reads as 3.0.
    if (kindName == "float" && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
        const double v = sqlite3_column_double(st, 2);
        // The check is made after narrowing: 1e39 is finite as a double but becomes infinity as a
        // float, and the row is skipped.
        if (!std::isfinite(static_cast<float>(v))) {
            error = "float out of range";
            return false;
        }
        value = static_cast<float>(v);
        return true;
    }
    if (kindName == "string" && type == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        value = std::string(text, sqlite3_column_bytes(st, 2));
        return true;
    }
    error = "unknown kind '" + kindName + "'";
    return false;
}

// Opens the file and reads every value.
OpenResult ReadStore(Store& s, const std::string& path, std::string& error) {
    if (sqlite3_open_v2(path.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        error = DbError(s.db);
        return OpenResult::Failed;
    }
    sqlite3_busy_timeout(s.db, busyTimeoutMs);
    // WAL with synchronous=NORMAL: a commit survives the process being killed right after it;
    // only a power loss can take back the last commits, never the file's consistency.
    if (!Exec(s.db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", error)) return OpenResult::Failed;

    sqlite3_stmt* check = nullptr;
    if (!Prepare(s.db, "PRAGMA quick_check", &check, error)) return OpenResult::Failed;
    // An intact file gives the single row "ok". Any other text describes damage, while no row at
    // all means that the check itself failed, and Classify then looks at the error code.
    const int rc = sqlite3_step(check);
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    const bool ok = rc == SQLITE_ROW && verdict && std::string_view(verdict) == "ok";
    const bool damaged = rc == SQLITE_ROW && verdict;  // quick_check listed problems
    if (!ok) error = damaged ? std::string(verdict) : DbError(s.db);
    sqlite3_finalize(check);
    if (!ok) return damaged ? OpenResult::Damaged : OpenResult::Failed;

    if (!Exec(s.db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)",
              error))
        return OpenResult::Failed;
    // With no SQLite error pending, the table was readable but has other columns. That counts as
    // damage, so Open sets such a file aside and starts a new one.
    if (!SchemaMatches(s.db, error)) return sqlite3_errcode(s.db) == SQLITE_OK ? OpenResult::Damaged : OpenResult::Failed;

    sqlite3_stmt* all = nullptr;
    if (!Prepare(s.db, "SELECT key, kind, value FROM prefs ORDER BY key", &all, error)) return OpenResult::Failed;
    // Rows gather in a local map that replaces s.values only after everything else has worked, so
    // a failure halfway leaves no partial set of preferences.
    std::map<std::string, Value, std::less<>> loaded;
    int step;
    while ((step = sqlite3_step(all)) == SQLITE_ROW) {
        std::string key, rowError;
        Value value;
        // One unusable row is logged and left out; the others still load. Its row stays in the
        // file until a write or delete touches it.
        if (ReadRow(all, key, value, rowError)) loaded[key] = std::move(value);
        else Log::Error("preference '{}' in {} skipped: {}", key, path, rowError);
    }
    sqlite3_finalize(all);
    // The loop ends on errors as well as at the last row; only SQLITE_DONE means that all rows
    // were seen.
    if (step != SQLITE_DONE) {
        error = DbError(s.db);
        return OpenResult::Failed;
    }

    if (!Prepare(s.db, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", &s.upsert, error) ||
        !Prepare(s.db, "DELETE FROM prefs WHERE key = ?1", &s.remove, error) ||
        !Prepare(s.db, "DELETE FROM prefs", &s.removeAll, error) ||
        !Prepare(s.db, "BEGIN IMMEDIATE", &s.begin, error) || !Prepare(s.db, "COMMIT", &s.commit, error) ||
        !Prepare(s.db, "ROLLBACK", &s.rollback, error))
        return OpenResult::Failed;
    s.values = std::move(loaded);
    return OpenResult::Ok;
}

OpenResult Classify(sqlite3* db) {
    // The low byte is the primary code and extended codes add bits above it: 517, a kind of busy,
    // gives 517 & 0xff = 5, which is SQLITE_BUSY.
    switch (db ? sqlite3_errcode(db) & 0xff : SQLITE_NOMEM) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return OpenResult::Damaged;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return OpenResult::Busy;
        default: return OpenResult::Failed;
    }
}

// Opens the file and reads every value; on failure, why (and whether the file is damaged).
OpenResult TryOpen(Store& s, const std::string& path, std::string& error) {
    const OpenResult result = ReadStore(s, path, error);
    // The error code lives in the connection, so this must run before CloseDatabase. Only Failed
    // is refined; a Damaged verdict from ReadStore stands.
    if (result == OpenResult::Failed) return Classify(s.db);
    return result;
}
// Renames the damaged file (and its journal files) to the first free "<file>.damaged-<n>".
void SetAside(const std::string& path) {
    std::error_code ec;
    std::string target;
    for (int n = 1;; ++n) {
        target = path + ".damaged-" + std::to_string(n);
        // Earlier damaged files are kept: if ".damaged-1" exists, the next one becomes
        // ".damaged-2".
        if (!fs::exists(target, ec)) break;
    }
    fs::rename(path, target, ec);
    if (ec && fs::exists(path)) {
        Log::Error("damaged preference store {} could not be renamed: {}; removing it", path, ec.message());
        fs::remove_all(path, ec);
    } else {
        Log::Error("damaged preference store set aside as {}", target);
    }
    // SQLite finds these files by the database's name. Left behind, they would be taken for the
    // new store's journals; renamed with the same suffix, they stay with the damaged file they
    // belong to.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (fs::exists(path + suffix, ec)) {
            fs::rename(path + suffix, target + suffix, ec);
            if (ec) fs::remove(path + suffix, ec);
        }
    }
}

// Runs a statement that yields no rows of interest. The reset follows success and failure alike,
// since a statement must be reset before it can be bound again.
bool Step(sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

bool WriteValue(sqlite3_stmt* st, const std::string& key, const Value& v) {
    // SQLITE_STATIC makes SQLite keep the pointer without copying. That holds because Step runs
    // before this function returns, while key and v are still alive.
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    // The index of the variant picks the name, so kKindNames must list its entries in the order of
    // Value's types: a float has index 1 and is stored as "float". ReadRow compares against the
    // same words.
    sqlite3_bind_text(st, 2, kKindNames[v.index()], -1, SQLITE_STATIC);
    if (auto* i = std::get_if<int>(&v)) sqlite3_bind_int(st, 3, *i);
    else if (auto* f = std::get_if<float>(&v)) sqlite3_bind_double(st, 3, *f);
    else {
        const std::string& text = std::get<std::string>(v);
        sqlite3_bind_text(st, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    return Step(st);
}

// The order matters: the table is emptied first and changed keys are written last. DeleteAll
// followed by SetInt("a", 1) leaves clearAll set and "a" in changed, so the file ends with just
// that row. Must run inside Commit's transaction, as a false return can leave part of the work
// done.
bool WriteAll(Store& s) {
    if (s.clearAll && !Step(s.removeAll)) return false;
    for (const std::string& key : s.deleted) {
        sqlite3_bind_text(s.remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (!Step(s.remove)) return false;
    }
    for (const std::string& key : s.changed) {
        auto it = s.values.find(key);
        if (it != s.values.end() && !WriteValue(s.upsert, key, it->second)) return false;
    }
    return true;
}

// Every write goes through here: the store remembers the key for the next commit, and the
// current world gets the system that commits at the end of the frame.
bool UsableKey(std::string_view key) {
    if (Utf8::IsValid(key)) return true;
    // Such a key could not be written to a report or a log as text, nor typed in again.
    Log::Error("preference key '{}' is not valid UTF-8 text; not set", Utf8::Sanitize(key));
    return false;
}

void Put(std::string_view key, Value value) {
    Store& s = S();
    if (!UsableKey(key)) return;
    auto it = s.values.find(key);
    // The variants compare equal only if the types match too, so replacing int 1 by float 1.0
    // counts as a change and is written. Setting the same value each frame costs no disk write.
    if (it != s.values.end() && it->second == value) return;  // nothing changed
    std::string k(key);
    s.deleted.erase(k);
    s.changed.insert(k);
    s.values.insert_or_assign(std::move(k), std::move(value));
    // Without a current world nothing commits by itself; the change waits for an explicit Commit
    // or for Close.
    if (World* w = World::Current()) w->GetSystem<PrefsSystem>();
}

template <class T>
const T* Lookup(std::string_view key) {
    // Gives null for a missing key and also for one stored with another type, so GetInt on a float
    // preference returns the default. The pointer leads into the map, and the getters copy from it
    // at once.
    const Store& s = S();
    auto it = s.values.find(key);
    return it == s.values.end() ? nullptr : std::get_if<T>(&it->second);
}

std::string_view Trim(std::string_view t) {
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
    return t;
}

// Drops one leading '+', which from_chars does not take; a second sign after it is no number.
bool StripPlus(std::string_view& t) {
    // "+5" becomes "5" and "-5" passes unchanged; "+", "+-5" and empty text are refused.
    if (t.empty() || t.front() != '+') return !t.empty();
    t.remove_prefix(1);
    return !t.empty() && t.front() != '+' && t.front() != '-';
}

}  // namespace

// Returns whether changes will reach a file. After false the preferences start empty and can still
// be read and set, in memory only.
bool Open(const std::string& folder) {
    Close();
    Store& s = S();
    std::error_code ec;
    // An error here is not examined: if the folder is missing, opening the file in it fails and is
    // reported below.
    fs::create_directories(folder, ec);
    s.path = (fs::path(folder) / kFileName).string();
    std::string error;
    OpenResult result = OpenResult::Busy;
    for (int attempt = 0; attempt < kOpenAttempts && result == OpenResult::Busy; ++attempt) {
        // ReadStore overwrites s.db and the statements, so those of the busy attempt must be
        // released first.
        if (attempt > 0) CloseDatabase(s);
        result = TryOpen(s, s.path, error);
    }
    if (result == OpenResult::Ok) return true;
    CloseDatabase(s);
    if (result == OpenResult::Busy) {
        Log::Error("preference store {} is in use by another program (is the game already running?); preferences "
                   "stay in memory only and the file is left as it is",
                   s.path);
        return false;
    }
    if (result == OpenResult::Failed) {
        Log::Error("preference store {} cannot be opened ({}); preferences stay in memory only and the file is left "
                   "as it is",
                   s.path, error);
        return false;
    }

    // Only a damaged store gets this far. Its handle was closed above, before the file is renamed.
    Log::Error("preference store {} cannot be read ({}); starting a new one", s.path, error);
    if (fs::exists(s.path, ec)) SetAside(s.path);
    // SetAside has freed the name, so this attempt creates an empty database and its table.
    if (TryOpen(s, s.path, error) == OpenResult::Ok) return true;

    Log::Error("preference store {} cannot be created ({}); preferences stay in memory only", s.path, error);
    CloseDatabase(s);
    s.values.clear();
    return false;
}

void Close() {
    Store& s = S();
    // Commit needs the connection and the values, so it comes before both are dropped.
    Commit();
    CloseDatabase(s);
    s.values.clear();
    ForgetPending(s);
    s.commitFailing = false;
}

int GetInt(std::string_view key, int defaultValue) {
    const int* v = Lookup<int>(key);
    return v ? *v : defaultValue;
}

float GetFloat(std::string_view key, float defaultValue) {
    const float* v = Lookup<float>(key);
    return v ? *v : defaultValue;
}

std::string GetString(std::string_view key, std::string_view defaultValue) {
    const std::string* v = Lookup<std::string>(key);
    return v ? *v : std::string(defaultValue);
}

void SetInt(std::string_view key, int value) { Put(key, value); }

void SetFloat(std::string_view key, float value) {
    // Infinity and NaN are kept out because ReadRow would refuse them at the next start.
    if (!std::isfinite(value)) {
        Log::Error("preference '{}' not set: {} is not a finite number", key, value);
        return;
    }
    Put(key, value);
}

void SetString(std::string_view key, std::string_view value) {
    // Unlike a key, a value with invalid UTF-8 is repaired and stored rather than refused.
    Put(key, Utf8::IsValid(value) ? std::string(value) : Utf8::Sanitize(value));
}

void SetBusyTimeout(int milliseconds) { busyTimeoutMs = std::max(milliseconds, 0); }

// True for a value of any type, so a getter of another type can still return its default.
bool HasKey(std::string_view key) { return S().values.find(key) != S().values.end(); }

void DeleteKey(std::string_view key) {
    Store& s = S();
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    std::string k(key);
    // A key set and deleted between two commits needs no insert. Its delete is still sent, and
    // does nothing if the file has no such row.
    s.changed.erase(k);
    s.deleted.insert(std::move(k));
    if (World* w = World::Current()) w->GetSystem<PrefsSystem>();
}

void DeleteAll() {
    Store& s = S();
    if (s.values.empty() && !Pending(s)) return;
    s.values.clear();
    // Earlier changes and deletes are pointless once the whole table is cleared; keeping a changed
    // key would make Commit look for a value that is gone.
    ForgetPending(s);
    s.clearAll = true;
    if (World* w = World::Current()) w->GetSystem<PrefsSystem>();
}

void Commit() {
    Store& s = S();
    if (!Pending(s)) return;
    if (!s.db) {
        ForgetPending(s);  // memory only: nothing to make durable
        return;
    }
    // BEGIN IMMEDIATE takes the write lock at once, so a busy file fails here before any row is
    // touched. The notes are dropped only after COMMIT succeeds.
    if (Step(s.begin) && WriteAll(s) && Step(s.commit)) {
        ForgetPending(s);
        s.commitFailing = false;
        return;
    }
    // Kept pending: the next frame tries again.
    if (!s.commitFailing) Log::Error("preferences could not be saved to {}: {}", s.path, DbError(s.db));
    s.commitFailing = true;
    // Comes after the log call, because running another statement replaces the connection's error
    // text. If BEGIN itself failed, autocommit is still on and there is nothing to roll back.
    if (!sqlite3_get_autocommit(s.db)) Step(s.rollback);
}

// False for a store in memory only, since its changes have no file to reach.
bool HasPendingWrites() { return S().db && Pending(S()); }

Json Snapshot() {
    Json out = Json::object();  // keys sorted
    for (const auto& [key, value] : S().values) {
        if (auto* i = std::get_if<int>(&value)) out[key] = *i;
        else if (auto* f = std::get_if<float>(&value)) {
            // The shortest text that reads back as the same float, so 0.1f reports as 0.1.
            const std::string text = fmt::format("{}", *f);
            // Widening alone would report 0.1f as 0.10000000149011612; reading the short text as a
            // double gives 0.1. The widened value remains if the text cannot be parsed.
            double d = *f;
            std::from_chars(text.data(), text.data() + text.size(), d);
            out[key] = d;
        } else {
            out[key] = std::get<std::string>(value);
        }
    }
    return out;
}

// Returns an empty string on success, else the error that was also logged. The form of the text
// picks the type: 12 is an int, 1.5 a float and "12" in quotes a string.
std::string SetFromText(std::string_view key, std::string_view text) {
    const std::string_view t = Trim(text);
    if (key.empty()) {
        const std::string error = fmt::format("preference with an empty key (value '{}') not set", text);
        Log::Error("{}", error);
        return error;
    }
    if (!Utf8::IsValid(key)) {
        const std::string error = fmt::format("preference key '{}' is not valid UTF-8 text; not set", key);
        Log::Error("{}", error);
        return error;
    }
    // The size test keeps a lone quote from serving as both ends. Spaces inside the quotes are
    // kept, and backslashes are not treated as escapes.
    if (t.size() >= 2 && (t.front() == '"' || t.front() == '\'') && t.back() == t.front()) {
        SetString(key, t.substr(1, t.size() - 2));
        return {};
    }
    std::string_view number = t;
    if (StripPlus(number)) {
        const char* last = number.data() + number.size();
        if (number.find_first_of(".eE") == std::string_view::npos) {
            int v = 0;
            const auto r = std::from_chars(number.data(), last, v);
            // Both conditions are needed: from_chars reads "12abc" as 12 without an error, and
            // only the end pointer shows that text was left over.
            if (r.ec == std::errc() && r.ptr == last) {
                SetInt(key, v);
                return {};
            }
            // 3000000000 is all digits but too large, so it gets its own message; "3000000000x"
            // falls through to the general one.
            if (r.ec == std::errc::result_out_of_range && r.ptr == last) {
                const std::string error =
                    fmt::format("preference '{}': {} is outside the 32-bit integer range", key, t);
                Log::Error("{}", error);
                return error;
            }
        } else if (number.find('.') != std::string_view::npos) {
            float v = 0;
            const auto r = std::from_chars(number.data(), last, v, std::chars_format::general);
            if (r.ec == std::errc() && r.ptr == last && std::isfinite(v)) {
                SetFloat(key, v);
                return {};
            }
        }
    }
    const std::string error = fmt::format(
        "preference '{}': '{}' is not an integer, a float with a dot or a quoted string", key, text);
    Log::Error("{}", error);
    return error;
}

}  // namespace vx::Prefs

namespace vx {

// Costs next to nothing in a frame without changes, as Commit returns at once when nothing is
// pending.
void PrefsSystem::EndFrame(World&) { Prefs::Commit(); }
// Commits in both directions, on going to the background and on coming back.
void PrefsSystem::Background(World&, bool) { Prefs::Commit(); }
void PrefsSystem::Quit(World&) { Prefs::Commit(); }

}  // namespace vx
