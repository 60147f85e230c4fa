// The one current expression that search and the function patterns compile
// and match through.
#include "base/report.h"
#include "editor/regex/regex.h"
#include "editor/regex/regex_messages.h"

namespace scrib {

namespace {

// The compiled expression, the match from the latest MatchPattern, and whether the give-up message
// was already shown for this expression.
struct CurrentState {
    RegularExpression expression;
    RegexMatch lastMatch;
    bool toldGaveUp = false;
};

CurrentState& current() {
    static CurrentState state;
    return state;
}

} // namespace

bool CompilePattern(std::string_view pattern, unsigned options) {
    CurrentState& state = current();
    // Replacing the whole state clears the last match and the give-up flag, so each new expression
    // may report once. An invalid expression stays current and matches nothing.
    state = CurrentState{RegularExpression(pattern, options), {}, false};
    if (state.expression.isValid())
        return true;
    ReportMessage(state.expression.error());
    return false;
}

int MatchPattern(std::string_view text, int& length) {
    CurrentState& state = current();
    state.lastMatch = state.expression.match(text);
    // With no match, length is 0 and the result is -1.
    length = state.lastMatch.capturedLength();
    if (state.lastMatch.gaveUp() && !state.toldGaveUp) {
        state.toldGaveUp = true;
        ReportError(MessageFormat(Msg::RegexTooComplex, state.expression.pattern()));
    }
    return state.lastMatch.capturedStart();
}

// lastMatch refers to the text it was matched on, so this must follow MatchPattern on the same
// text while that text is still alive.
std::string PatternItemName(std::string_view text) {
    const CurrentState& state = current();
    return state.expression.itemName(text, state.lastMatch);
}

const RegularExpression& CurrentPattern() {
    return current().expression;
}

} // namespace scrib
