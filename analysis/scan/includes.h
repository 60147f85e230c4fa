// Following "#include" lines during a scan: the "Parser parameters" say which
// kinds are followed, the include path and then the compiler root's include
// directory say where a name is looked for, and a list of visited files keeps
// each file to one visit per scan (a file that includes itself ends there).
#pragma once

#include "analysis/scan/name_set.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scrib {

class Document;
class Editor;

// Bits of ParserParameters::flags (the setting "IncludeFlags").
namespace include_flags {
inline constexpr int FollowQuoted = 1; // #include "..."
inline constexpr int FollowAngled = 2; // #include <...>
} // namespace include_flags

struct ParserParameters {
    int flags = include_flags::FollowQuoted;
    // The current project's include directories, or the tools' default path.
    std::vector<std::string> includePath;
    // Its include directory is looked in last; empty for none.
    std::string compilerRoot;
};

// Splits an include path at ';' or ',' (empty parts dropped).
std::vector<std::string> SplitIncludePath(std::string_view path);

// The name of an "#include" directive and whether it is written in double
// quotes; nothing for another directive or a name without its opening character.
struct IncludeName {
    std::string name;
    bool quoted = false;
};
std::optional<IncludeName> ParseIncludeDirective(std::string_view directive);

// The file an include names: for a quoted name the including file's directory
// first (as the compiler looks), then each directory of the include path, then
// the compiler root's include directory. An absolute name stands for itself.
std::optional<std::string> ResolveInclude(const ParserParameters& parameters,
                                          const IncludeName& include,
                                          std::string_view includingFile);

// An included file to scan: an open document of the editor, or one read from
// disk for this scan (owned here, freed with it).
struct IncludedFile {
    Document* document = nullptr;
    std::unique_ptr<Document> loaded;
};

class IncludeFollower {
public:
    IncludeFollower(Editor& editor, ParserParameters parameters);

    // Marks a file as scanned (the top-level document of a scan).
    void markVisited(std::string_view path) { visited_.add(path); }
    void clearVisited() { visited_.clear(); }
    // For an include directive that the parameters allow, naming a file that is
    // found and not visited yet: that file, marked visited. Nothing otherwise
    // (silently: a missing include is no error of the scan).
    std::optional<IncludedFile> follow(std::string_view directive, const Document& including);

    const ParserParameters& parameters() const { return parameters_; }
    // Told of each file the scan enters (for a progress display).
    void setFileShown(std::function<void(std::string_view)> shown) { shown_ = std::move(shown); }

private:
    Editor& editor_;
    ParserParameters parameters_;
    NameList visited_;
    std::function<void(std::string_view)> shown_;
};

} // namespace scrib
