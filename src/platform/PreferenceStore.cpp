#include "platform/PreferenceStore.h"

#include <sqlite3.h>

#include <cmath>
#include <ctime>
#include <system_error>
#include <utility>

#include "platform/Log.h"

namespace lp {

namespace {

// Value types are SQLite's own storage classes of the `value` column (which has no affinity, so
// SQLite never converts what we bind).
constexpr const char* SchemaSql =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Resets the statement and clears its bindings when the call leaves, whatever the path.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* statement;
};

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // SQLITE_TRANSIENT: SQLite copies the bytes, the caller's view need not outlive the call.
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

std::string PathText(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// Errors that mean the file's content is not a readable store (rather than the file being
// unreachable, locked or the disk full).
bool IsDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR ||
           primary == SQLITE_MISMATCH;
}

struct OpenResult {
    DbHandle db;
    int code = SQLITE_OK;
    std::string message;
};

bool Exec(sqlite3* db, const char* sql, int& code, std::string& message) {
    char* error = nullptr;
    code = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    if (code != SQLITE_OK) {
        message = error ? error : sqlite3_errstr(code);
        sqlite3_free(error);
        return false;
    }
    return true;
}

// Runs a one-row query and returns its first column as text ("" when there is no row).
int QueryText(sqlite3* db, const char* sql, std::string& text) {
    sqlite3_stmt* raw = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    StatementHandle statement(raw);
    if (code != SQLITE_OK) {
        return code;
    }
    code = sqlite3_step(statement.get());
    if (code == SQLITE_ROW) {
        text = ColumnText(statement.get(), 0);
        return SQLITE_OK;
    }
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

// Opens the database, reads every row once (so that a damaged file is found now rather than at
// the first read), switches it to WAL and creates the table.
OpenResult OpenDatabase(const std::filesystem::path& file) {
    OpenResult result;
    sqlite3* raw = nullptr;
    result.code = sqlite3_open_v2(
        file.c_str(), &raw,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
        nullptr);
    DbHandle db(raw);
    if (result.code != SQLITE_OK) {
        result.message = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(result.code);
        return result;
    }
    // A process that is still ending may hold the lock for a moment.
    sqlite3_busy_timeout(db.get(), 1000);
    auto failed = [&](int code) {
        result.code = code;
        result.message = sqlite3_errmsg(db.get());
        return std::move(result);
    };

    // The game is the only user of its store: holding the lock for the whole run spares every
    // call the file-lock system calls, keeps the WAL index in memory, and makes a second game
    // on the same data directory a clear error instead of two writers interleaving.
    if (!Exec(db.get(), "PRAGMA locking_mode=EXCLUSIVE", result.code, result.message)) {
        return result;
    }

    // Checks first, before anything is written, so that a damaged file is set aside untouched.
    // The check reads the header first: a file that is not a database fails here.
    std::string verdict;
    if (const int code = QueryText(db.get(), "PRAGMA quick_check", verdict); code != SQLITE_OK) {
        return failed(code);
    }
    if (verdict != "ok") {
        result.code = SQLITE_CORRUPT;
        result.message = "integrity check: " + verdict;
        return result;
    }
    std::string hasTable;
    if (const int code = QueryText(db.get(),
                                   "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND "
                                   "name = 'prefs'",
                                   hasTable);
        code != SQLITE_OK) {
        return failed(code);
    }
    if (!hasTable.empty()) {
        sqlite3_stmt* rawScan = nullptr;
        int code =
            sqlite3_prepare_v2(db.get(), "SELECT key, value FROM prefs", -1, &rawScan, nullptr);
        StatementHandle scan(rawScan);
        if (code != SQLITE_OK) {
            return failed(code);
        }
        while ((code = sqlite3_step(scan.get())) == SQLITE_ROW) {
        }
        if (code != SQLITE_DONE) {
            return failed(code);
        }
    }

    std::string mode;
    if (const int code = QueryText(db.get(), "PRAGMA journal_mode=WAL", mode); code != SQLITE_OK) {
        return failed(code);
    }
    if (mode != "wal") {
        LogWarning("preference store " + PathText(file) + ": journal mode is '" + mode +
                   "', not WAL");
    }
    if (!Exec(db.get(), "PRAGMA synchronous=FULL", result.code, result.message) ||
        !Exec(db.get(), SchemaSql, result.code, result.message)) {
        return result;
    }

    result.code = SQLITE_OK;
    result.db = std::move(db);
    return result;
}

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames the damaged file (and its journal, so the pair stays readable together) to a free
// "<name>.corrupt-<time>" name; drops the shared-memory index, which SQLite rebuilds.
bool SetAside(const std::filesystem::path& file, std::filesystem::path& movedTo,
              std::string& error) {
    const std::string base = file.string() + ".corrupt-" + TimeStamp();
    std::filesystem::path target = base;
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(target, ec); ++n) {
        target = base + "-" + std::to_string(n);
    }
    std::filesystem::rename(file, target, ec);
    if (ec) {
        error =
            "cannot move damaged preference store " + PathText(file) + " aside: " + ec.message();
        return false;
    }
    const std::filesystem::path wal = file.string() + "-wal";
    if (std::filesystem::exists(wal, ec)) {
        std::filesystem::rename(wal, target.string() + "-wal", ec);
    }
    std::filesystem::remove(file.string() + "-shm", ec);
    movedTo = target;
    return true;
}

}  // namespace

struct PreferenceStore::Statements {
    StatementHandle get;
    StatementHandle set;
    StatementHandle has;
    StatementHandle remove;
    StatementHandle removeAll;
    StatementHandle all;
};

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::filesystem::path& file,
                                                       std::string& error) {
    error.clear();
    if (file.empty()) {
        error = "preference store path is empty";
        return nullptr;
    }
    std::error_code ec;
    const std::filesystem::path directory = file.parent_path();
    if (!directory.empty()) {
        std::filesystem::create_directories(directory, ec);
        if (ec || !std::filesystem::is_directory(directory)) {
            error = "cannot open data directory " + PathText(directory) + ": " +
                    (ec ? ec.message() : "not a directory");
            return nullptr;
        }
    }
    if (std::filesystem::is_directory(file, ec)) {
        error = "cannot open preference store " + PathText(file) + ": it is a directory";
        return nullptr;
    }

    OpenResult opened = OpenDatabase(file);
    if (!opened.db && IsDamage(opened.code)) {
        std::filesystem::path movedTo;
        if (!SetAside(file, movedTo, error)) {
            return nullptr;
        }
        LogWarning("preference store " + PathText(file) + " is unreadable (" + opened.message +
                   "); kept as " + PathText(movedTo) + ", starting a fresh store");
        opened = OpenDatabase(file);
    }
    if (!opened.db) {
        error = "cannot open preference store " + PathText(file) + ": " + opened.message;
        return nullptr;
    }

    auto store = std::make_unique<PreferenceStore>(Token{}, file, opened.db.release());
    auto prepare = [&](const char* sql, StatementHandle& into) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v3(store->db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) !=
            SQLITE_OK) {
            error =
                "cannot open preference store " + PathText(file) + ": " + sqlite3_errmsg(store->db);
            sqlite3_finalize(raw);
            return false;
        }
        into.reset(raw);
        return true;
    };
    Statements& s = *store->statements;
    if (!prepare("SELECT value FROM prefs WHERE key = ?1", s.get) ||
        !prepare("INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                 "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                 s.set) ||
        !prepare("SELECT 1 FROM prefs WHERE key = ?1", s.has) ||
        !prepare("DELETE FROM prefs WHERE key = ?1", s.remove) ||
        !prepare("DELETE FROM prefs", s.removeAll) ||
        !prepare("SELECT key, value FROM prefs ORDER BY key", s.all)) {
        return nullptr;
    }
    return store;
}

PreferenceStore::PreferenceStore(Token, std::filesystem::path file, sqlite3* db)
    : file(std::move(file)), db(db), statements(std::make_unique<Statements>()) {}

PreferenceStore::~PreferenceStore() {
    statements.reset();  // statements go before the connection
    sqlite3_close_v2(db);
}

int64_t PreferenceStore::GetInt(std::string_view key, int64_t defaultValue) const {
    std::lock_guard lock(mutex);
    sqlite3_stmt* statement = statements->get.get();
    StatementUse use(statement);
    BindText(statement, 1, key);
    if (sqlite3_step(statement) == SQLITE_ROW &&
        sqlite3_column_type(statement, 0) == SQLITE_INTEGER) {
        return sqlite3_column_int64(statement, 0);
    }
    return defaultValue;
}

double PreferenceStore::GetFloat(std::string_view key, double defaultValue) const {
    std::lock_guard lock(mutex);
    sqlite3_stmt* statement = statements->get.get();
    StatementUse use(statement);
    BindText(statement, 1, key);
    if (sqlite3_step(statement) == SQLITE_ROW &&
        sqlite3_column_type(statement, 0) == SQLITE_FLOAT) {
        return sqlite3_column_double(statement, 0);
    }
    return defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(mutex);
    sqlite3_stmt* statement = statements->get.get();
    StatementUse use(statement);
    BindText(statement, 1, key);
    if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_type(statement, 0) == SQLITE_TEXT) {
        return ColumnText(statement, 0);
    }
    return std::string(defaultValue);
}

bool PreferenceStore::Write(sqlite3_stmt* statement, std::string_view key, std::string_view what) {
    const int code = sqlite3_step(statement);
    if (code != SQLITE_DONE) {
        LogError("preference store " + PathText(file) + ": cannot " + std::string(what) + " '" +
                 std::string(key) + "': " + sqlite3_errmsg(db));
        return false;
    }
    return true;
}

bool PreferenceStore::SetInt(std::string_view key, int64_t value) {
    std::lock_guard lock(mutex);
    sqlite3_stmt* statement = statements->set.get();
    StatementUse use(statement);
    BindText(statement, 1, key);
    sqlite3_bind_int64(statement, 2, value);
    return Write(statement, key, "store");
}

bool PreferenceStore::SetFloat(std::string_view key, double value) {
    if (std::isnan(value)) {
        LogError("preference store " + PathText(file) + ": cannot store NaN under '" +
                 std::string(key) + "'");
        return false;
    }
    std::lock_guard lock(mutex);
    sqlite3_stmt* statement = statements->set.get();
    StatementUse use(statement);
    BindText(statement, 1, key);
    sqlite3_bind_double(statement, 2, value);
    return Write(statement, key, "store");
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex);
    sqlite3_stmt* statement = statements->set.get();
    StatementUse use(statement);
    BindText(statement, 1, key);
    BindText(statement, 2, value);
    return Write(statement, key, "store");
}

bool PreferenceStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex);
    sqlite3_stmt* statement = statements->has.get();
    StatementUse use(statement);
    BindText(statement, 1, key);
    return sqlite3_step(statement) == SQLITE_ROW;
}

bool PreferenceStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex);
    sqlite3_stmt* statement = statements->remove.get();
    StatementUse use(statement);
    BindText(statement, 1, key);
    return Write(statement, key, "delete");
}

bool PreferenceStore::DeleteAll() {
    std::lock_guard lock(mutex);
    sqlite3_stmt* statement = statements->removeAll.get();
    StatementUse use(statement);
    return Write(statement, "*", "delete");
}

bool PreferenceStore::Flush() {
    std::lock_guard lock(mutex);
    const int code =
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (code != SQLITE_OK) {
        LogWarning("preference store " + PathText(file) +
                   ": checkpoint incomplete: " + sqlite3_errmsg(db));
        return false;
    }
    return true;
}

std::map<std::string, PreferenceValue> PreferenceStore::AllEntries() const {
    std::lock_guard lock(mutex);
    std::map<std::string, PreferenceValue> entries;
    sqlite3_stmt* statement = statements->all.get();
    StatementUse use(statement);
    int code;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        std::string key = ColumnText(statement, 0);
        switch (sqlite3_column_type(statement, 1)) {
            case SQLITE_INTEGER:
                entries.emplace(std::move(key), sqlite3_column_int64(statement, 1));
                break;
            case SQLITE_FLOAT:
                entries.emplace(std::move(key), sqlite3_column_double(statement, 1));
                break;
            case SQLITE_TEXT:
                entries.emplace(std::move(key), ColumnText(statement, 1));
                break;
            default:
                break;  // never written by us
        }
    }
    if (code != SQLITE_DONE) {
        LogError("preference store " + PathText(file) +
                 ": cannot list keys: " + sqlite3_errmsg(db));
    }
    return entries;
}

}  // namespace lp
