/*
 * Implements the show-definition command for C, assembly and Fortran documents. CDefinitionSearch
 * works from the caret line: an include line opens its header. Otherwise it takes the word at the
 * caret and, for a call, goes to a function of an open document. A switch, case or default shows
 * the case list. Other words go to CSearch, which tries the cross-reference file, the structures,
 * the parameters and locals, the globals, and finally FindDefinition over included files. Each
 * result becomes a DefinitionHit that ShowDefinition opens or shows in a definition window.
 * SearchDefinitionCommand dispatches, reports a failure and drops the command's undo record.
 */
#include "analysis/definition/definition_search.h"

#include "analysis/analysis_host.h"
#include "analysis/analysis_messages.h"
#include "analysis/analysis_session.h"
#include "analysis/c/call_graph.h"
#include "analysis/c/declarations.h"
#include "analysis/c/definitions.h"
#include "analysis/c/members.h"
#include "analysis/c/scan_support.h"
#include "analysis/definition/cross_reference_lookup.h"
#include "analysis/definition/show_cases.h"
#include "base/output_pane.h"
#include "base/report.h"
#include "base/commands/command_ids.h"
#include "editor/language/function_list.h"
#include "editor/language/language.h"
#include "editor/text/brace_blocks.h"
#include "editor/text/document.h"
#include "editor/text/editor.h"
#include "editor/text/undo.h"
#include "editor/view/view_geometry.h"
#include "project/settings/settings.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace scrib {

namespace {

// WordAtCaret cuts a longer word to its first 40 characters.
constexpr std::size_t kWordLimit = 40;

std::string joinCrLf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

bool goToFunction(Document& document, const FunctionEntry& function) {
    return analysisHost().openFileAtLine(document.name, function.firstLineNumber);
}

void showCases(Editor& editor, Document& document, int line) {
    std::string error;
    // A null result with an empty error message is silent.
    if (auto cases = CollectCases(document, line, editor.tabSize(), error))
        analysisHost().showCases(*cases);
    else if (!error.empty())
        ReportError(error);
}

// What the searches of steps 4 and 5 share.
class CSearch {
public:
    CSearch(Editor& editor, AnalysisSession& session, Document& document, DefinitionMode mode)
        : editor_(editor), session_(session), document_(document), mode_(mode) {}

    bool includeLine(std::string_view line);
    bool byKinds(const std::string& word, TextLine* caretLine);
    bool last(const std::string& word, TextLine* caretLine);

private:
    bool crossReference(const std::string& word);
    bool structure(const std::string& word);
    bool declaration(const std::string& word, TextLine* caretLine);
    bool global(const std::string& word);
    bool show(const DefinitionHit& hit, const std::string& word) {
        ShowDefinition(editor_, hit, word, mode_);
        return true;
    }

    Editor& editor_;
    AnalysisSession& session_;
    Document& document_;
    DefinitionMode mode_;
    // Makes the cross-reference lookup, and any symgen run it starts, happen at most once per
    // search; when byKinds has already tried it, last goes straight to FindDefinition.
    bool crossReferenceTried_ = false;
};

// A name not found on the parser's include paths is tried next to the document: in /p/src/a.c,
// "util.h" becomes /p/src/util.h if that file exists. Failing both, or failing to open, returns
// false so the caret's word is searched instead.
bool CSearch::includeLine(std::string_view line) {
    const std::optional<IncludeName> include = ParseIncludeDirective(line);
    if (!include)
        return false;
    std::optional<std::string> path =
        ResolveInclude(session_.parserParameters(), *include, document_.name);
    if (!path) {
        const auto own = std::filesystem::path(document_.name).parent_path() / include->name;
        std::error_code error;
        if (std::filesystem::is_regular_file(own, error))
            path = own.lexically_normal().string();
    }
    return path && analysisHost().openFile(*path);
}

bool CSearch::crossReference(const std::string& word) {
    if (crossReferenceTried_)
        return false;
    crossReferenceTried_ = true;
    const IdeState& state = ideState();
    const auto text = UpToDateCrossReference(state.project, state.compilerRoot, document_);
    if (!text)
        return false;
    const auto hit = CrossReferenceHit(*text, word);
    return hit && show(*hit, word);
}

bool CSearch::structure(const std::string& word) {
    // The document is rescanned on every search; names already in the session's list are refused,
    // so existing entries stay as they are.
    IncludeFollower includes = session_.includeFollower();
    {
        ScanProgress progress;
        progress.file(document_.name);
        ScanStructures(document_, includes, session_.structures());
    }
    const StructEntry* entry = session_.structures().find(word);
    if (!entry)
        return false;
    DefinitionHit hit;
    hit.name = word;
    hit.line = entry->firstLineNumber;
    // An entry in an open document is shown from its current lines; a saved one carries its text
    // and file, so GoTo can open it.
    if (entry->document) {
        hit.document = entry->document;
        hit.firstLine = entry->firstLineNumber;
        hit.lastLine = entry->lastLineNumber;
    } else {
        hit.text = entry->savedText;
        hit.file = entry->savedFile;
    }
    return show(hit, word);
}

bool CSearch::declaration(const std::string& word, TextLine* caretLine) {
    FunctionEntry* function = FunctionAt(editor_, document_, caretLine);
    if (!function)
        return false;
    MessageId kind = Msg::DefinitionArgument;
    // Parameters are searched before locals, so a parameter shadows a local of the same name.
    std::vector<Declaration> found = ScanParameters(editor_, document_, *function);
    auto named = std::ranges::find(found, word, &Declaration::name);
    if (named == found.end()) {
        kind = Msg::DefinitionLocal;
        found = ScanLocals(editor_, document_, *function);
        named = std::ranges::find(found, word, &Declaration::name);
        if (named == found.end())
            return false;
    }
    DefinitionHit hit;
    hit.name = MessageFormat(Msg::DeclarationTitle, std::string(MessageText(kind)), word,
                             function->name);
    hit.document = &document_;
    hit.firstLine = hit.lastLine = hit.line = named->line;
    // The structure of the declaration's type, when it is a known one.
    const KeywordCheck isKeyword(editor_, document_);
    // The first type word that is a non-keyword identifier with a known structure adds that
    // structure's lines to the hit.
    for (const std::string& typeWord : named->words) {
        if (typeWord.empty() || !IsCIdentifierStart(typeWord[0]) || isKeyword(typeWord))
            continue;
        if (const StructEntry* entry = session_.structures().find(typeWord)) {
            hit.text = joinCrLf(session_.structures().linesOf(*entry));
            break;
        }
    }
    return show(hit, word);
}

bool CSearch::global(const std::string& word) {
    // Globals are refreshed through the language's hook before the lookup; the first global with
    // the name wins.
    if (document_.language && document_.language->identifierRefresh)
        document_.language->identifierRefresh(editor_);
    const auto& globals = session_.globals();
    const auto entry = std::ranges::find(globals, word, &GlobalEntry::name);
    if (entry == globals.end())
        return false;
    DefinitionHit hit;
    hit.name = word;
    hit.line = entry->line;
    hit.text = entry->text + "\r\n";
    hit.file = entry->file;
    return show(hit, word);
}

bool CSearch::byKinds(const std::string& word, TextLine* caretLine) {
    // The order sets priority: the first kind that finds and shows the word ends the search.
    return crossReference(word) || structure(word) || declaration(word, caretLine) ||
           global(word);
}

bool CSearch::last(const std::string& word, TextLine* caretLine) {
    if (crossReference(word))
        return true;
    IncludeFollower includes =
        session_.includeFollower(include_flags::FollowQuoted | include_flags::FollowAngled);
    std::optional<DefinitionRecord> record;
    {
        ScanProgress progress;
        progress.file(document_.name);
        record = FindDefinition(editor_, document_, includes, word);
    }
    if (!record)
        return false;
    // A definition found on the caret's own line means the caret is already on the definition: any
    // definition window for the word is closed and the word is reported as not found.
    if (record->document == &document_ && record->line == document_.lineNumberOf(caretLine)) {
        analysisHost().closeDefinitionWindow(word);
        ReportError(MessageFormat(Msg::DefinitionNotFound, word));
        return false;
    }
    DefinitionHit hit;
    hit.name = word;
    hit.line = record->line;
    hit.text = record->context + "\r\n";
    hit.file = record->file;
    return show(hit, word);
}

std::string upperCase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A Fortran statement label: the leading blanks and digits of a line (at most 6).
int labelOf(std::string_view line) {
    // Blanks among the first six characters are skipped and digits accumulate, so "10 20 X" gives
    // 1020; any other character ends the label, and a line without a leading label gives 0.
    int label = 0;
    bool digits = false;
    for (std::size_t i = 0; i < line.size() && i < 6; ++i) {
        const char c = line[i];
        if (c >= '0' && c <= '9') {
            label = label * 10 + (c - '0');
            digits = true;
        } else if (c != ' ') {
            break;
        }
    }
    return digits ? label : 0;
}

} // namespace

std::string WordAtCaret(std::string_view line, int column, std::size_t* start) {
    // The column is clamped to the line. A caret that is not on an identifier character moves left
    // to the nearest one: in "a = foo(bar);" column 7 gives "foo" with start 4. A line with no
    // identifier character before the caret gives an empty word.
    std::size_t at = static_cast<std::size_t>(std::clamp(column, 0, static_cast<int>(line.size())));
    if (at == line.size() || !IsCIdentifierChar(line[at])) {
        while (at > 0 && !IsCIdentifierChar(line[at - 1]))
            --at;
        if (at == 0)
            return {};
        --at;
    }
    std::size_t first = at;
    while (first > 0 && IsCIdentifierChar(line[first - 1]))
        --first;
    std::size_t end = at;
    while (end < line.size() && IsCIdentifierChar(line[end]))
        ++end;
    if (start)
        *start = first;
    return std::string(line.substr(first, std::min(end - first, kWordLimit)));
}

int CDefinitionSearch(Editor& editor, int mode, std::string& word) {
    AnalysisSession* session = AnalysisSession::of(editor);
    EditView* view = editor.activeView;
    word.clear();
    if (!session || !view || view->caretLine == view->document->sentinel)
        return 0;
    Document& document = *view->document;
    TextLine* caretLine = view->caretLine;
    const std::string_view line = caretLine->view();
    CSearch search(editor, *session, document, static_cast<DefinitionMode>(mode));
    if (search.includeLine(line))
        return 1;

    std::size_t start = 0;
    word = WordAtCaret(line, view->caretColumn, &start);
    // A word beginning with a digit is a number, not a name.
    if (word.empty() || std::isdigit(static_cast<unsigned char>(word[0])))
        return 0;
    // end is measured on the line from start, so it lies past the whole word even when the
    // returned word was cut to 40 characters.
    std::size_t end = start;
    while (end < line.size() && IsCIdentifierChar(line[end]))
        ++end;
    if (const auto chain = MemberChainBefore(line, start); chain && !chain->empty())
        word = chain->back();
    while (end < line.size() && (line[end] == ' ' || line[end] == '\t'))
        ++end;
    const bool call = end < line.size() && line[end] == '(';

    const KeywordCheck isKeyword(editor, document);
    // For a call, a word that is neither a keyword nor a function of an open document skips
    // byKinds and goes straight to last; keywords such as "if (" end the search with nothing
    // found.
    if (call) {
        if (word == "switch") {
            showCases(editor, document, document.lineNumberOf(caretLine));
            return 1;
        }
        if (isKeyword(word))
            return 0;
        Document* where = nullptr;
        if (FunctionEntry* function = FindFunctionInOpenDocuments(editor, word, &where))
            return goToFunction(*where, *function) ? 1 : 0;
    } else if (word == "case" || word == "default") {
        const int caret = document.lineNumberOf(caretLine);
        const BraceBlock* inner = nullptr;
        const std::vector<BraceBlock> blocks = FindBraceBlocks(document);
        for (const BraceBlock& block : blocks)
            if (block.openNumber <= caret && caret <= block.closeNumber &&
                (!inner || block.depth > inner->depth))
                inner = &block;
        if (!inner)
            return 0;
        showCases(editor, document, inner->openNumber);
        return 1;
    } else if (search.byKinds(word, caretLine)) {
        return 1;
    }
    return search.last(word, caretLine) ? 1 : 0;
}

int AssemblyDefinitionSearch(Editor& editor, int, std::string& word) {
    EditView* view = editor.activeView;
    word.clear();
    if (!view || view->caretLine == view->document->sentinel)
        return 0;
    word = WordAtCaret(view->caretLine->view(), view->caretColumn);
    if (word.empty() || std::isdigit(static_cast<unsigned char>(word[0])))
        return 0;
    // An open definition window for the word is focused, so nothing else is searched.
    if (analysisHost().focusDefinitionWindow(word))
        return 1;
    Document* where = nullptr;
    FunctionEntry* function = FindFunctionInOpenDocuments(editor, word, &where);
    if (!function)
        function = FindFunctionInOpenDocuments(editor, upperCase(word), &where);
    return function && goToFunction(*where, *function) ? 1 : 0;
}

int FortranDefinitionSearch(Editor& editor, int, std::string& word) {
    EditView* view = editor.activeView;
    word.clear();
    if (!view || view->caretLine == view->document->sentinel)
        return 0;
    word = WordAtCaret(view->caretLine->view(), view->caretColumn);
    if (word.empty())
        return 0;
    Document* where = nullptr;
    // Fortran function names are looked up in upper case only.
    if (FunctionEntry* function = FindFunctionInOpenDocuments(editor, upperCase(word), &where))
        return goToFunction(*where, *function) ? 1 : 0;
    const bool number = std::ranges::all_of(word, [](char c) { return c >= '0' && c <= '9'; });
    // A word that is not all digits, or a label of 0, ends the search.
    const int label = number ? std::atoi(word.c_str()) : 0;
    if (label == 0)
        return 0;
    Document& document = *view->document;
    FunctionEntry* function = FunctionAt(editor, document, view->caretLine);
    if (!function)
        return 0;
    TextLine* line = function->firstLine;
    // The walk runs from the function's first line to its end line, or to the document's end when
    // endLineNumber is 0.
    for (int n = function->firstLineNumber; line != document.sentinel; ++n, line = line->next) {
        if (function->endLineNumber && n > function->endLineNumber)
            break;
        if (labelOf(line->view()) == label) {
            // The caret moves to column 0 of the label line, any mark is cleared, and the view is
            // centred and fully repainted.
            view->caretLine = line;
            view->caretColumn = 0;
            view->markLine = nullptr;
            CenterOn(*view, line);
            view->repaint |= kRepaintAll;
            analysisHost().refreshActiveView();
            return 1;
        }
    }
    return 0;
}

void ShowDefinition(Editor& editor, const DefinitionHit& hit, const std::string& word,
                    DefinitionMode mode) {
    AnalysisHost& host = analysisHost();
    // Only a hit with a file can be opened; a hit shown from an open document's lines goes to the
    // definition window even in GoTo mode.
    if (mode == DefinitionMode::GoTo && !hit.file.empty()) {
        Document* start = editor.activeDocument();
        if (!host.openFileAtLine(hit.file, hit.line))
            return;
        Document* shown = editor.activeDocument();
        // When opening made another document active, the starting document and the opened one are
        // placed one over the other.
        if (start && shown && shown != start)
            host.placeOneOverOther(*start, *shown);
        return;
    }
    // An existing window for the word is focused rather than refilled.
    if (!host.focusDefinitionWindow(word))
        host.showDefinitionWindow(word, hit);
}

bool SearchDefinitionCommand(Editor& editor, DefinitionMode mode, const std::string& name) {
    std::string word = name;
    int found = 0;
    // A name given by the caller is looked up only among the functions of open documents, with no
    // language search.
    if (!name.empty()) {
        // A name from another window (the outline): a function of an open document.
        Document* where = nullptr;
        if (FunctionEntry* function = FindFunctionInOpenDocuments(editor, name, &where))
            found = goToFunction(*where, *function) ? 1 : 0;
    } else if (Document* document = editor.activeDocument();
               document && document->language && document->language->definitionSearch) {
        found = document->language->definitionSearch(editor, static_cast<int>(mode), word);
    }
    if (found)
        return true;
    // The message depends on the word the search left: none, one not starting like an identifier,
    // or a name not found.
    if (word.empty())
        output().showError(MessageText(Msg::PlaceCursorAtSymbol));
    else if (!IsCIdentifierStart(word[0]))
        output().showError(MessageFormat(Msg::NotAnIdentifier, word));
    else
        output().showError(MessageFormat(Msg::CannotFindDefinition, word));
    // When the newest undo record is this command's, it is dropped, so a failed search leaves no
    // undo step.
    if (!editor.undoLog.empty() && editor.undoLog.last().kind == UndoKind::Command &&
        editor.undoLog.last().wParam == static_cast<std::uint32_t>(cmd::SearchDefinition))
        DropLastRecord(editor);
    return false;
}

} // namespace scrib
