/*
 * Builds the context menu's items from a ContextMenuSituation the caller has already filled in, so
 * it never reads the editor itself. Items are appended in display order through three local
 * helpers: plain text, text formatted with a name, and a separator that is never added to an empty
 * list. The language items come first and depend on whether the click landed on an identifier, on
 * a keyword or elsewhere. Properties is always added next, followed by the debugger group while
 * debugging.
 */
#include "editor/view/context_menu_items.h"

#include "base/messages.h"
#include "editor/editor_messages.h"
#include "editor/language/c_tokens.h"

#include <cctype>

namespace scrib {

namespace {

// Commands the context menu posts (the frame's command ids).
constexpr int kGotoMatching = 1116;
constexpr int kSearchDefinition = 1158;
constexpr int kFunctionsList = 1168;
constexpr int kUsage = 1204;
constexpr int kDocumentation = 1258;
constexpr int kShowValue = 660;
constexpr int kLocals = 1187;
constexpr int kFunctionDescription = 1176;
constexpr int kFileDescription = 1183;
constexpr int kMetrics = 1179;
constexpr int kShowC = 680;
constexpr int kShowEiffel = 690;
constexpr int kProperties = 1118;
constexpr int kBreakpoint = 300;
constexpr int kRunToCursor = 330;
constexpr int kSetNextStatement = 3004;
constexpr int kEvaluate = 3009;
constexpr long kFromContextMenu = -1;
constexpr long kShowVariant = -2;

// Returns the text after the last dot, or an empty string when there is none; "main.c" gives "c"
// and "a.b.e" gives "e".
std::string extensionOf(const std::string& name) {
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

} // namespace

std::vector<ContextMenuItem> ContextMenuItems(const ContextMenuSituation& s) {
    std::vector<ContextMenuItem> items;
    // Each item gets kFromContextMenu as its parameter unless a caller passes kShowVariant
    // instead.
    auto add = [&](MessageId text, int command, long param = kFromContextMenu) {
        items.push_back({std::string(MessageText(text)), command, param});
    };
    auto addNamed = [&](MessageId format, const std::string& name, int command,
                        long param = kFromContextMenu) {
        items.push_back({MessageFormat(format, name), command, param});
    };
    // A separator is skipped while the list is still empty, so the menu never opens with a blank
    // entry.
    auto separator = [&] {
        if (!items.empty())
            items.push_back({});
    };

    if (s.hasLanguage) {
        // A word counts only when the click was on the text, a word was found, and the character
        // at the caret is itself an identifier character; a caret on the blank after a word takes
        // the not-on-word branch.
        const bool onWord =
            !s.clickBeyondText && !s.word.empty() && IsIdentifierChar(s.charAtCaret);
        if (!onWord) {
            // Brace matching is offered only when the caret sits on a brace that lies within the
            // text.
            if (!s.clickBeyondText && (s.charAtCaret == '{' || s.charAtCaret == '}'))
                add(Msg::MenuGotoMatchingBrace, kGotoMatching);
            addNamed(Msg::MenuGlobalsIn, s.fileName, kSearchDefinition, kShowVariant);
            addNamed(Msg::MenuFunctionsIn, s.fileName, kFunctionsList);
        } else if (s.wordIsKeyword) {
            if (s.word == "case" || s.word == "switch" || s.word == "default")
                add(Msg::MenuShowCases, kSearchDefinition);
        } else if (!std::isdigit(static_cast<unsigned char>(s.word.front()))) {
            // On a "#if" line, the same goto-matching command is labelled as a jump to the
            // matching #endif.
            if (s.lineStartsWithIf)
                add(Msg::MenuGotoMatchingEndif, kGotoMatching);
            addNamed(Msg::MenuGotoDefinition, s.word, kSearchDefinition);
            // Show definition posts the same command as Go to definition and differs only by its
            // parameter.
            addNamed(Msg::MenuShowDefinition, s.word, kSearchDefinition, kShowVariant);
            addNamed(Msg::MenuUsage, s.word, kUsage);
            if (s.helpDatabaseConfigured)
                addNamed(Msg::MenuDocumentation, s.word, kDocumentation);
            if (s.debugging)
                addNamed(Msg::MenuShowValue, s.word, kShowValue);
        }
        // The function group appears only when the caret lies inside a known function.
        if (s.function) {
            separator();
            addNamed(Msg::MenuLocalsIn, *s.function, kLocals);
            addNamed(Msg::MenuEditDescription, *s.function, kFunctionDescription);
        }
        separator();
        addNamed(Msg::MenuMetricsFor, s.fileName, kMetrics);
        addNamed(Msg::MenuEditDescription, s.fileName, kFileDescription);
        // The choice depends only on the file extension: "e" offers the C view, "c" offers the
        // Eiffel view, and any other extension offers neither.
        if (s.eiffelDebugging) {
            const std::string extension = extensionOf(s.fileName);
            if (extension == "e")
                add(Msg::MenuShowC, kShowC);
            else if (extension == "c")
                add(Msg::MenuShowEiffel, kShowEiffel);
        }
    }
    add(Msg::MenuProperties, kProperties);
    if (s.debugging) {
        // The debugger group is separated unconditionally, since Properties always precedes it.
        items.push_back({});
        add(Msg::MenuInsertBreakpoint, kBreakpoint);
        add(Msg::MenuRunToCursor, kRunToCursor);
        add(Msg::MenuSetNextStatement, kSetNextStatement);
        add(Msg::MenuEvaluateExpression, kEvaluate);
    }
    return items;
}

} // namespace scrib
