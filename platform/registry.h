// A per-user hierarchical store of keys and string values with the rules of the
// Windows registry: names compared without case, subkeys enumerable, values read
// only when they fit the caller's buffer. Kept in one SQLite database so that
// several processes can share it and a crash never leaves it half-written.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace platform {

class Registry;

// A handle to an open key. Copyable; stays usable until the key is deleted.
class RegKey {
public:
    RegKey() = default;
    bool isValid() const { return registry_ != nullptr; }
    explicit operator bool() const { return isValid(); }

    // Path of subkeys separated by '\\' (or '/'); empty means this key.
    std::optional<RegKey> openKey(std::string_view path) const;
    std::optional<RegKey> createKey(std::string_view path) const;
    // Deletes the subkey with everything below it.
    bool deleteKey(std::string_view path) const;

    // A value reads as missing when it does not fit maxBytes including the terminating NUL.
    std::optional<std::string> readValue(std::string_view name,
                                         std::size_t maxBytes = kReadLimit) const;
    bool writeValue(std::string_view name, std::string_view data) const;
    bool deleteValue(std::string_view name) const;

    std::vector<std::string> subkeyNames() const;
    std::vector<std::string> valueNames() const;

    static constexpr std::size_t kReadLimit = 512;

private:
    friend class Registry;
    RegKey(Registry* registry, std::int64_t id) : registry_(registry), id_(id) {}
    Registry* registry_ = nullptr;
    std::int64_t id_ = 0;
};

class Registry {
public:
    enum class Status { Ok, Damaged, Unavailable };

    // Opens or creates the store in `path`. When the file is damaged or cannot be
    // opened, the registry works in memory with defaults and never writes the file;
    // status() and problem() say what happened so the program can tell the user.
    explicit Registry(const std::string& path);
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    Status status() const { return status_; }
    const std::string& problem() const { return problem_; }
    const std::string& path() const { return path_; }

    RegKey currentUser() { return root("HKEY_CURRENT_USER"); }
    RegKey localMachine() { return root("HKEY_LOCAL_MACHINE"); }

    // $SCRIB_REGISTRY, else $XDG_CONFIG_HOME/scrib/registry.db, else ~/.config/scrib/registry.db.
    static std::string defaultPath();

private:
    friend class RegKey;
    class Statement;

    RegKey root(std::string_view name);
    bool openFile();
    void openInMemory();
    bool createSchema();
    std::optional<std::int64_t> childKey(std::int64_t parent, std::string_view name);
    std::optional<std::int64_t> walk(std::int64_t from, std::string_view path, bool create);
    bool keyExists(std::int64_t id);
    void deleteTree(std::int64_t id);

    // One connection shared by the program's threads; statements run one at a time.
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::string path_;
    Status status_ = Status::Ok;
    std::string problem_;
};

// The process-wide store, opened on first use from Registry::defaultPath().
Registry& registry();

} // namespace platform
