// The analysis state that lives with an editor: the structure list (shared by
// the commands until one clears it), the global list of the last globals scan,
// the hits shown in the output window, and where the parser parameters come
// from. The IDE makes one for its editor; tests and scribscan make their own.
// The language hooks (definition search, identifier refresh, completion) find
// the session of the editor they are called for.
#pragma once

#include "analysis/c/call_graph.h"
#include "analysis/c/globals.h"
#include "analysis/c/structures.h"
#include "analysis/scan/includes.h"

#include <functional>
#include <string>
#include <vector>

namespace scrib {

class Editor;

// "IncludeFlags", the current project's include path (the tools' `includepath`
// without a project) and the compiler root, from the IDE's settings.
ParserParameters CurrentParserParameters();

class AnalysisSession {
public:
    // Joins the editor's observers and installs the language hooks; one session
    // per editor at a time.
    explicit AnalysisSession(Editor& editor,
                             std::function<ParserParameters()> parameters = CurrentParserParameters);
    ~AnalysisSession();
    AnalysisSession(const AnalysisSession&) = delete;
    AnalysisSession& operator=(const AnalysisSession&) = delete;

    Editor& editor() const { return editor_; }
    ParserParameters parserParameters() const { return parameters_(); }
    // A follower for one top-level scan, with the parameters as they are now
    // (`flags` replaces theirs when given); it shows each file it enters.
    IncludeFollower includeFollower(std::optional<int> flags = std::nullopt) const;

    StructureList& structures() { return structures_; }
    GlobalList& globals() { return globals_; }

    // The session of `editor`, or null.
    static AnalysisSession* of(const Editor& editor);

private:
    Editor& editor_;
    std::function<ParserParameters()> parameters_;
    StructureList structures_;
    GlobalList globals_;
};

} // namespace scrib
