// The definition search and the completion of a name over a document and the
// files it includes: a walk at file level that skips member names (after "."
// and "->"); the first identifier at parenthesis depth 0 equal to the name (no
// keyword), or the first "#define" of it, is its definition.
#pragma once

#include "analysis/scan/name_set.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace scrib {

class Document;
class Editor;
class IncludeFollower;

struct DefinitionRecord {
    std::string name;
    std::uint16_t hash = 0;
    int line = 0;
    // The open document it was found in; none for an included file read from disk.
    Document* document = nullptr;
    // The line before, the line and the line after (each when it exists), joined with CR LF.
    std::string context;
    std::string lineText;
    std::string file;
};

std::optional<DefinitionRecord> FindDefinition(Editor& editor, Document& document,
                                               IncludeFollower& includes, std::string_view name);

// Every identifier and "#define" name of the walk that begins with `prefix`
// and is longer, each once (newest first).
NameList CompleteName(Editor& editor, Document& document, IncludeFollower& includes,
                      std::string_view prefix);

// The name a "#define" directive defines; empty for another directive.
std::string_view DefinedName(std::string_view directive);

} // namespace scrib
