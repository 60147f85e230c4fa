/*
 * Reads the include and library directory lists from the current user's registry store, splitting
 * each value on ';' and keeping the non-empty entries in order. A missing store file, key or value
 * gives an empty list.
 */
#include "toolchain/support/shared_keys.h"

#include "platform/registry.h"

#include <filesystem>
#include <string_view>

namespace toolchain {

namespace {

std::vector<std::string> readList(std::string_view keyPath, std::string_view valueName) {
    // A tool must not create the store as a side effect: read it only when it exists.
    std::error_code ec;
    if (!std::filesystem::exists(platform::Registry::defaultPath(), ec))
        return {};
    const std::optional<platform::RegKey> key = platform::registry().currentUser().openKey(keyPath);
    if (!key)
        return {};
    const std::optional<std::string> value = key->readValue(valueName);
    std::vector<std::string> dirs;
    if (!value)
        return dirs;
    // "a;;b;" yields a and b: empty pieces between or after separators are dropped.
    std::string_view rest = *value;
    while (!rest.empty()) {
        const std::size_t semicolon = rest.find(';');
        const std::string_view dir = rest.substr(0, semicolon);
        if (!dir.empty())
            dirs.emplace_back(dir);
        rest =
            semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
    }
    return dirs;
}

} // namespace

std::vector<std::string> RegistryIncludePath() {
    return readList("Software\\mox\\Compiler", "includepath");
}

std::vector<std::string> RegistryLibraryPath() {
    return readList("Software\\mox\\moxlnk", "libpath");
}

} // namespace toolchain
