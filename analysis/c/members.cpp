/*
 * Completes members after "." or "->" in two steps: MemberChainBefore reads the chain of names
 * backward from the caret, and MemberCandidates resolves it. The first name is resolved by
 * Resolver::rootDeclaration. Each later name is looked up among the members found so far, and the
 * search moves to that member's own body: a body defined in place when ScanMembers reported one,
 * else the structure named by the member's type. A Resolver scans structures at most once and owns
 * the documents it builds from saved structure text, because Members points into them.
 */
#include "analysis/c/members.h"

#include "analysis/c/declarations.h"
#include "analysis/c/globals.h"
#include "analysis/c/structures.h"
#include "analysis/scan/c_token_stream.h"
#include "analysis/scan/includes.h"
#include "analysis/scan/scan_document.h"
#include "editor/language/function_list.h"
#include "editor/text/document.h"
#include "editor/text/editor.h"

#include <algorithm>
#include <memory>
#include <set>

namespace scrib {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The members of a structure's body and where the bodies defined inside it open.
struct Members {
    std::vector<Declaration> declarations;
    std::vector<MemberBody> nested;
    // The document that the declarations' lines belong to; later names in the chain resolve their
    // nested bodies and type names in it.
    Document* document = nullptr;
};

class Resolver {
public:
    Resolver(Editor& editor, Document& document, IncludeFollower& includes,
             StructureList& structures)
        : editor_(editor), document_(document), includes_(includes), structures_(structures) {}

    std::optional<Declaration> rootDeclaration(TextLine* caretLine, const std::string& name);
    std::optional<Members> membersOfType(const std::string& typeName);
    std::optional<Members> membersAt(Document& document, int line, int column);

private:
    Editor& editor_;
    Document& document_;
    IncludeFollower& includes_;
    StructureList& structures_;
    bool structuresScanned_ = false;
    // Owned here so that the documents built from saved text live as long as the Resolver and any
    // Members pointing at them.
    std::vector<std::unique_ptr<Document>> savedTexts_;
};

std::optional<Declaration> Resolver::rootDeclaration(TextLine* caretLine, const std::string& name) {
    if (FunctionEntry* function = FunctionAt(editor_, document_, caretLine)) {
        const int caret = document_.lineNumberOf(caretLine);
        std::optional<Declaration> found;
        // Locals declared after the caret's line are ignored. A parameter is tried only when no
        // local matches.
        for (Declaration& local : ScanLocals(editor_, document_, *function))
            if (local.name == name && local.line <= caret)
                found = std::move(local); // the innermost, latest one before the caret
        if (found)
            return found;
        for (Declaration& parameter : ScanParameters(editor_, document_, *function))
            if (parameter.name == name)
                return parameter;
    }
    GlobalList globals;
    // Each scan that follows includes is followed by clearVisited, so the later structure scan in
    // this Resolver starts with no visited marks.
    ScanGlobals(editor_, document_, includes_, globals);
    includes_.clearVisited();
    for (const GlobalEntry& global : globals)
        if (global.name == name)
            for (Declaration& declaration : ParseDeclarations(editor_, global.text))
                if (declaration.name == name)
                    return declaration;
    return std::nullopt;
}

std::optional<Members> Resolver::membersOfType(const std::string& typeName) {
    // An empty type name comes from a type made only of keywords, such as "int", which has no
    // members.
    if (typeName.empty())
        return std::nullopt;
    if (!structuresScanned_) {
        ScanStructures(document_, includes_, structures_);
        includes_.clearVisited();
        structuresScanned_ = true;
    }
    const StructEntry* entry = structures_.findType(typeName);
    if (!entry)
        return std::nullopt;
    if (entry->document)
        return membersAt(*entry->document, entry->firstLineNumber + entry->bodyLineOffset,
                         entry->bodyColumn);
    savedTexts_.push_back(ScanDocumentFromText(editor_.languages, "saved.c", entry->savedText));
    if (!savedTexts_.back())
        return std::nullopt;
    return membersAt(*savedTexts_.back(), 1 + entry->bodyLineOffset, entry->bodyColumn);
}

std::optional<Members> Resolver::membersAt(Document& document, int line, int column) {
    Members members;
    members.document = &document;
    members.declarations = ScanMembers(editor_, document, line, column, &members.nested);
    return members;
}

} // namespace

// Reads backward from end. For "  p->q[i]." the '.' is taken, "[i]" is skipped, q is read, "->" is
// taken and p is read; no operator stands before p, so the result is {p, q}.
std::optional<std::vector<std::string>> MemberChainBefore(std::string_view line, std::size_t end) {
    std::size_t i = std::min(end, line.size());
    while (i > 0 && isBlank(line[i - 1]))
        --i;
    auto takeOperator = [&]() {
        if (i >= 1 && line[i - 1] == '.') {
            --i;
            return true;
        }
        if (i >= 2 && line[i - 1] == '>' && line[i - 2] == '-') {
            i -= 2;
            return true;
        }
        return false;
    };
    if (!takeOperator())
        return std::nullopt;
    std::vector<std::string> chain;
    for (;;) {
        while (i > 0 && isBlank(line[i - 1]))
            --i;
        // Subscripts: "c[i]" stands for c.
        while (i > 0 && line[i - 1] == ']') {
            int depth = 0;
            // Matches brackets from the right; when the line start is reached with a ']' still
            // open, the chain is empty.
            do {
                --i;
                if (line[i] == ']')
                    ++depth;
                else if (line[i] == '[')
                    --depth;
            } while (i > 0 && depth > 0);
            if (depth > 0)
                return std::vector<std::string>{};
            while (i > 0 && isBlank(line[i - 1]))
                --i;
        }
        const std::size_t nameEnd = i;
        while (i > 0 && IsCIdentifierChar(line[i - 1]))
            --i;
        // Reached for "f()." (a ')' is no name) or for a word that starts with a digit.
        if (i == nameEnd || !IsCIdentifierStart(line[i]))
            return std::vector<std::string>{};
        // Names are read right to left, so each one goes to the front.
        chain.insert(chain.begin(), std::string(line.substr(i, nameEnd - i)));
        while (i > 0 && isBlank(line[i - 1]))
            --i;
        if (!takeOperator())
            return chain;
    }
}

std::vector<std::string> MemberCandidates(Editor& editor, Document& document, TextLine* caretLine,
                                          const std::vector<std::string>& chain,
                                          std::string_view prefix, IncludeFollower& includes,
                                          StructureList& structures) {
    if (chain.empty())
        return {};
    Resolver resolver(editor, document, includes, structures);
    const std::optional<Declaration> root = resolver.rootDeclaration(caretLine, chain.front());
    if (!root)
        return {};
    std::optional<Members> members =
        resolver.membersOfType(DeclaredTypeName(editor, document, *root));
    // The loop ends early once a type or body cannot be found, and the check after it then returns
    // nothing. A nested body is matched by member name alone.
    for (std::size_t i = 1; i < chain.size() && members; ++i) {
        const auto member =
            std::ranges::find(members->declarations, chain[i], &Declaration::name);
        if (member == members->declarations.end())
            return {};
        const auto body = std::ranges::find(members->nested, chain[i], &MemberBody::member);
        if (body != members->nested.end())
            members = resolver.membersAt(*members->document, body->line, body->column);
        else
            members = resolver.membersOfType(DeclaredTypeName(editor, *members->document, *member));
    }
    if (!members)
        return {};
    // The set sorts the names and keeps each one once.
    std::set<std::string> names;
    for (const Declaration& member : members->declarations)
        if (member.name.size() > prefix.size() && member.name.starts_with(prefix))
            names.insert(member.name);
    return {names.begin(), names.end()};
}

} // namespace scrib
