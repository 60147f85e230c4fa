/*
 * Stores a tree of keys addressed by backslash-separated paths in an SQLite file. The keys table
 * records each key with its parent id, and the vals table holds named byte values per key; names
 * are compared without case. A Registry opens and checks the file, falls back to an in-memory
 * database when the file cannot be used, and serialises access with mutex_. RegKey handles carry
 * the registry pointer and a key id, and each call locks that mutex. Paths are resolved one
 * component at a time by walk, creating missing keys when asked; registry() gives the process-wide
 * instance stored at defaultPath().
 */
#include "platform/registry.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sqlite3.h>

namespace platform {

namespace {

// Parent id of top-level keys; SQLite assigns positive ids, so 0 never names a real key.
constexpr std::int64_t kNoParent = 0;
// How long a connection waits for another connection's lock before a statement fails as busy.
constexpr int kBusyTimeoutMs = 10000;

// Empty parts are dropped, so leading, trailing or doubled separators are ignored: `\a\\b\` gives
// "a", "b", and an empty path gives no parts, making walk return its starting key.
std::vector<std::string_view> splitKeyPath(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Using `<=` lets the text after the last separator be taken; end then equals the size and
    // start moves one past it, ending the loop.
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

} // namespace

// A prepared statement that finalizes itself.
class Registry::Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        // On failure stmt_ stays null; bind then does nothing and step reports SQLITE_ERROR, so a
        // bad statement shows up as a failed step.
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            stmt_ = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    Statement& bind(int index, std::int64_t value) {
        if (stmt_)
            sqlite3_bind_int64(stmt_, index, value);
        return *this;
    }
    Statement& bind(int index, std::string_view text) {
        if (stmt_)
            sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    std::int64_t integer(int column) { return sqlite3_column_int64(stmt_, column); }
    std::string text(int column) {
        // Read as a blob so that values containing zero bytes keep their full length; a null
        // pointer (NULL or zero-length data) gives an empty string.
        auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
        return bytes ? std::string(bytes, sqlite3_column_bytes(stmt_, column)) : std::string();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

Registry::Registry(const std::string& path) : path_(path) {
    // If the file cannot be used, settings live only for this run, and status_ and problem_ say
    // why.
    if (!openFile())
        openInMemory();
}

Registry::~Registry() {
    sqlite3_close(db_);
}

std::string Registry::defaultPath() {
    // SCRIB_REGISTRY wins, then XDG_CONFIG_HOME, then HOME/.config, then the temporary directory;
    // with only HOME=/home/u set, the result is /home/u/.config/scrib/registry.db.
    if (const char* named = std::getenv("SCRIB_REGISTRY"); named && *named)
        return named;
    std::filesystem::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        config = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        config = std::filesystem::path(home) / ".config";
    else
        config = std::filesystem::temp_directory_path();
    return (config / "scrib" / "registry.db").string();
}

bool Registry::openFile() {
    std::error_code ec;
    const std::filesystem::path file(path_);
    // Errors here go to `ec`; if the directory is still missing, the open below fails and reports
    // it.
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);

    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        status_ = Status::Unavailable;
        // A failed open can still produce a handle, so its message is read before it is closed.
        problem_ = db_ ? sqlite3_errmsg(db_) : "cannot open the file";
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // Check before anything is written, so a damaged file is left as it is.
    {
        Statement check(db_, "PRAGMA quick_check");
        const int rc = check.step();
        // A healthy file gives a single row "ok"; otherwise the first row describes the damage.
        if (rc != SQLITE_ROW || check.text(0) != "ok") {
            status_ = Status::Damaged;
            problem_ = rc == SQLITE_ROW ? check.text(0) : sqlite3_errmsg(db_);
        }
    }
    // The journal mode and schema are touched only after the check passes.
    if (status_ == Status::Ok) {
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr,
                     nullptr);
        if (!createSchema()) {
            status_ = Status::Damaged;
            problem_ = sqlite3_errmsg(db_);
        }
    }
    // A damaged file is closed unchanged, and the constructor then switches to memory.
    if (status_ == Status::Ok)
        return true;
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
}

void Registry::openInMemory() {
    sqlite3_open(":memory:", &db_);
    createSchema();
}

bool Registry::createSchema() {
    // Because of NOCASE, "Foo" and "foo" are the same child under one parent and the same value
    // name under one key.
    static const char* const kSchema = "CREATE TABLE IF NOT EXISTS keys("
                                       "  id INTEGER PRIMARY KEY,"
                                       "  parent INTEGER NOT NULL,"
                                       "  name TEXT NOT NULL COLLATE NOCASE,"
                                       "  UNIQUE(parent, name));"
                                       "CREATE TABLE IF NOT EXISTS vals("
                                       "  key INTEGER NOT NULL,"
                                       "  name TEXT NOT NULL COLLATE NOCASE,"
                                       "  data BLOB NOT NULL,"
                                       "  PRIMARY KEY(key, name));";
    if (sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    // A file with tables of the same names but another shape is not ours.
    Statement probe(db_, "SELECT id, parent, name FROM keys WHERE 0 UNION ALL "
                         "SELECT key, name, data FROM vals WHERE 0");
    return probe.ok();
}

RegKey Registry::root(std::string_view name) {
    std::lock_guard lock(mutex_);
    // Creates the whole named path if it is missing. On failure it returns a RegKey without a
    // registry, which every RegKey method treats as no key.
    auto id = walk(kNoParent, name, true);
    return id ? RegKey(this, *id) : RegKey();
}

std::optional<std::int64_t> Registry::childKey(std::int64_t parent, std::string_view name) {
    Statement select(db_, "SELECT id FROM keys WHERE parent = ?1 AND name = ?2");
    select.bind(1, parent).bind(2, name);
    if (select.step() == SQLITE_ROW)
        return select.integer(0);
    return std::nullopt;
}

bool Registry::keyExists(std::int64_t id) {
    Statement select(db_, "SELECT 1 FROM keys WHERE id = ?1");
    select.bind(1, id);
    return select.step() == SQLITE_ROW;
}

std::optional<std::int64_t> Registry::walk(std::int64_t from, std::string_view path, bool create) {
    // A start key that has been deleted fails here instead of gaining children under a dangling
    // id.
    if (from != kNoParent && !keyExists(from))
        return std::nullopt;
    std::int64_t current = from;
    for (std::string_view part : splitKeyPath(path)) {
        if (create) {
            // Another process may create the same key at the same time: the unique
            // constraint keeps one, and both then find it.
            Statement insert(db_, "INSERT OR IGNORE INTO keys(parent, name) VALUES(?1, ?2)");
            insert.bind(1, current).bind(2, part);
            if (insert.step() != SQLITE_DONE)
                return std::nullopt;
        }
        auto next = childKey(current, part);
        // Without creation, the first missing component ends the walk.
        if (!next)
            return std::nullopt;
        current = *next;
    }
    return current;
}

void Registry::deleteTree(std::int64_t id) {
    static const char* const kSubtree =
        "WITH RECURSIVE sub(id) AS (SELECT ?1 UNION ALL "
        "SELECT keys.id FROM keys JOIN sub ON keys.parent = sub.id) ";
    const std::string deleteValues = std::string(kSubtree) + "DELETE FROM vals WHERE key IN sub";
    const std::string deleteKeys = std::string(kSubtree) + "DELETE FROM keys WHERE id IN sub";
    // Values go first, because both statements find the subtree through keys; deleting keys first
    // would leave the values unmatched. The immediate transaction makes both deletes appear
    // together to other connections.
    sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    Statement(db_, deleteValues.c_str()).bind(1, id).step();
    Statement(db_, deleteKeys.c_str()).bind(1, id).step();
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
}

std::optional<RegKey> RegKey::openKey(std::string_view path) const {
    if (!registry_)
        return std::nullopt;
    std::lock_guard lock(registry_->mutex_);
    auto id = registry_->walk(id_, path, false);
    return id ? std::optional<RegKey>(RegKey(registry_, *id)) : std::nullopt;
}

std::optional<RegKey> RegKey::createKey(std::string_view path) const {
    if (!registry_)
        return std::nullopt;
    std::lock_guard lock(registry_->mutex_);
    auto id = registry_->walk(id_, path, true);
    return id ? std::optional<RegKey>(RegKey(registry_, *id)) : std::nullopt;
}

bool RegKey::deleteKey(std::string_view path) const {
    // An empty path would resolve to this key itself, so it is refused.
    if (!registry_ || path.empty())
        return false;
    std::lock_guard lock(registry_->mutex_);
    auto id = registry_->walk(id_, path, false);
    if (!id)
        return false;
    registry_->deleteTree(*id);
    return true;
}

std::optional<std::string> RegKey::readValue(std::string_view name, std::size_t maxBytes) const {
    if (!registry_)
        return std::nullopt;
    std::lock_guard lock(registry_->mutex_);
    Registry::Statement select(registry_->db_,
                               "SELECT data FROM vals WHERE key = ?1 AND name = ?2");
    select.bind(1, id_).bind(2, name);
    if (select.step() != SQLITE_ROW)
        return std::nullopt;
    std::string data = select.text(0);
    // maxBytes counts a terminating byte: with 16 the longest value returned is 15 bytes, and with
    // 0 nothing is returned. A value that is too long looks the same as a missing one.
    if (data.size() + 1 > maxBytes)
        return std::nullopt;
    return data;
}

bool RegKey::writeValue(std::string_view name, std::string_view data) const {
    if (!registry_)
        return false;
    std::lock_guard lock(registry_->mutex_);
    // Written only while the key exists; an existing value keeps its name's spelling.
    Registry::Statement upsert(registry_->db_,
                               "INSERT INTO vals(key, name, data) "
                               "SELECT ?1, ?2, CAST(?3 AS BLOB) WHERE EXISTS "
                               "(SELECT 1 FROM keys WHERE id = ?1) "
                               "ON CONFLICT(key, name) DO UPDATE SET data = excluded.data");
    upsert.bind(1, id_).bind(2, name).bind(3, data);
    // If the key no longer exists, the SELECT yields no row and nothing changes, so this reports
    // false.
    return upsert.step() == SQLITE_DONE && sqlite3_changes(registry_->db_) > 0;
}

bool RegKey::deleteValue(std::string_view name) const {
    if (!registry_)
        return false;
    std::lock_guard lock(registry_->mutex_);
    Registry::Statement remove(registry_->db_, "DELETE FROM vals WHERE key = ?1 AND name = ?2");
    remove.bind(1, id_).bind(2, name);
    // Returns false when there was no such value.
    return remove.step() == SQLITE_DONE && sqlite3_changes(registry_->db_) > 0;
}

std::vector<std::string> RegKey::subkeyNames() const {
    std::vector<std::string> names;
    if (!registry_)
        return names;
    std::lock_guard lock(registry_->mutex_);
    Registry::Statement select(registry_->db_,
                               "SELECT name FROM keys WHERE parent = ?1 ORDER BY id");
    select.bind(1, id_);
    while (select.step() == SQLITE_ROW)
        names.push_back(select.text(0));
    return names;
}

std::vector<std::string> RegKey::valueNames() const {
    std::vector<std::string> names;
    if (!registry_)
        return names;
    std::lock_guard lock(registry_->mutex_);
    Registry::Statement select(registry_->db_,
                               "SELECT name FROM vals WHERE key = ?1 ORDER BY rowid");
    select.bind(1, id_);
    while (select.step() == SQLITE_ROW)
        names.push_back(select.text(0));
    return names;
}

Registry& registry() {
    // Opened on first call; C++ makes the initialisation of this local static thread-safe.
    static Registry instance(Registry::defaultPath());
    return instance;
}

} // namespace platform
