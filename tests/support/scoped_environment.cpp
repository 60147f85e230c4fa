/*
 * Each set or unset first saves the variable's current value; the destructor then restores the
 * values newest first, and a variable that was unset before is removed again rather than set to
 * empty.
 */
#include "tests/support/scoped_environment.h"

#include <cstdlib>
#include <ranges>

namespace testing_support {

ScopedEnvironment::~ScopedEnvironment() {
    // Backwards, so that a variable changed twice gets its first value back.
    for (const auto& [name, value] : std::views::reverse(saved_)) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
}

void ScopedEnvironment::set(const char* name, const std::string& value) {
    remember(name);
    ::setenv(name, value.c_str(), 1);
}

void ScopedEnvironment::unset(const char* name) {
    remember(name);
    ::unsetenv(name);
}

void ScopedEnvironment::remember(const char* name) {
    // getenv returns null for an unset variable, which is saved as nullopt.
    const char* value = std::getenv(name);
    saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
}

} // namespace testing_support
