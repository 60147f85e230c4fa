/*
 * Scans the template from left to right, copying the text and replacing each $NAME$ with its value
 * from TemplateValues. The function returns at once with empty text and an error in three cases:
 * when SELECTION meets a multi-line selection, when ASK is not allowed or has no prompt, and when
 * the prompt is cancelled. Example: "a $file$x" gives "a ", then the file name, then a blank
 * because 'x' follows, then "x".
 */
#include "frame/utilities/utility_templates.h"

#include <algorithm>
#include <cctype>

namespace scrib {

namespace {

// A text between two '$' that is longer than this is not taken as a name.
constexpr std::size_t kNameLimit = 30;

std::string upper(std::string_view text) {
    std::string result(text);
    std::ranges::transform(result, result.begin(),
                           [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    return result;
}

} // namespace

Expansion ExpandUtilityTemplate(std::string_view text, const TemplateValues& values,
                                bool askAllowed) {
    Expansion expansion;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('$', at);
        const std::size_t close = open == std::string_view::npos ? open : text.find('$', open + 1);
        // With no closing '$', or a name over the limit, the text up to and including the first
        // '$' is copied and scanning resumes just after it. That '$' may then close a variable
        // that starts later in the text.
        if (close == std::string_view::npos || close - open - 1 > kNameLimit) {
            const std::size_t end = open == std::string_view::npos ? text.size() : open + 1;
            expansion.text += text.substr(at, end - at);
            at = end;
            continue;
        }
        expansion.text += text.substr(at, open - at);
        // "$$" gives an empty name, which matches nothing, so it expands only to the blank rule:
        // "$$x" becomes " x".
        const std::string name = upper(text.substr(open + 1, close - open - 1));
        if (name == "FILE") {
            expansion.text += values.file;
        } else if (name == "HWND") {
            expansion.text += values.windowHandle;
        } else if (name == "CURRENT_TEXT") {
            expansion.text += values.word;
        } else if (name == "CURSOR") {
            expansion.text += values.lineToWord;
        } else if (name == "SELECTION") {
            if (values.selectionMultiLine)
                return {{}, ExpansionError::MultiLineSelection};
            expansion.text += values.selection;
        } else if (name == "EXE") {
            expansion.text += values.executable;
        } else if (name == "DIR") {
            expansion.text += values.directory;
        } else if (name == "ASK") {
            if (!askAllowed || !values.ask)
                return {{}, ExpansionError::AskNotAllowed};
            const std::optional<std::string> typed = values.ask();
            if (!typed)
                return {{}, ExpansionError::Cancelled};
            expansion.text += *typed;
        }
        // The blank keeps the value apart from the text after it; before a quote,
        // a blank or the end it would only become part of the argument.
        const char after = close + 1 < text.size() ? text[close + 1] : ' ';
        if (after != ' ' && after != '"')
            expansion.text += ' ';
        // Scanning resumes after the closing '$', so that '$' cannot also open the next name.
        at = close + 1;
    }
    return expansion;
}

} // namespace scrib
