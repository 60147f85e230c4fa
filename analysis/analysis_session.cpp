/*
 * Keeps a registry of live sessions so that the language hooks can find the session of an editor,
 * and builds parser parameters from the IDE state. A session adds itself to the registry and its
 * structure list to the editor's observers when it is built. It undoes both in reverse order when
 * it is destroyed, so the registry only ever holds live sessions.
 */
#include "analysis/analysis_session.h"

#include "analysis/analysis_host.h"
#include "analysis/language_hooks.h"
#include "editor/text/editor.h"
#include "project/settings/compiler_root.h"
#include "project/settings/settings.h"

#include <algorithm>
#include <cassert>

namespace scrib {

namespace {

// A function-local static, so the registry exists before the first session is built, whatever the
// order of static initialisation.
std::vector<AnalysisSession*>& sessions() {
    static std::vector<AnalysisSession*> all;
    return all;
}

} // namespace

ParserParameters CurrentParserParameters() {
    const IdeState& state = ideState();
    ParserParameters parameters;
    parameters.flags = state.settings.includeFlags;
    // With no project open the tools' include path is read; when that is absent too, an empty
    // string is split.
    parameters.includePath = SplitIncludePath(
        state.project.isOpen() ? state.project.includes : ReadIncludePath().value_or(""));
    parameters.compilerRoot = state.compilerRoot;
    return parameters;
}

AnalysisSession::AnalysisSession(Editor& editor, std::function<ParserParameters()> parameters)
    : editor_(editor), parameters_(std::move(parameters)) {
    assert(!of(editor) && "one analysis session per editor");
    sessions().push_back(this);
    editor_.observers.add(&structures_);
    InstallAnalysisHooks(editor_.languages);
}

AnalysisSession::~AnalysisSession() {
    RemoveAnalysisHooks(editor_.languages);
    editor_.observers.remove(&structures_);
    std::erase(sessions(), this);
}

IncludeFollower AnalysisSession::includeFollower(std::optional<int> flags) const {
    ParserParameters parameters = parameters_();
    if (flags)
        parameters.flags = *flags;
    IncludeFollower follower(editor_, std::move(parameters));
    // Each file the follower enters goes to the installed host's progress display.
    follower.setFileShown([](std::string_view file) { analysisHost().scanProgress(file); });
    return follower;
}

// A linear search over the live sessions, matched by the editor's address.
AnalysisSession* AnalysisSession::of(const Editor& editor) {
    for (AnalysisSession* session : sessions())
        if (&session->editor_ == &editor)
            return session;
    return nullptr;
}

} // namespace scrib
