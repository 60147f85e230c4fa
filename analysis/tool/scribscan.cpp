/*
 * Implements the scribscan command line. parse turns the arguments into a Request. Scan then loads
 * the named files, expanding directories into their .c and .h files, and runs one command. Results
 * go to out and messages to err. functions and metrics read one document at a time, objxref reads
 * the files as object files, and the other commands load every document first so the files can
 * relate. The exit status is 0 on success, 1 when anything failed, and 2 for unusable arguments.
 */
#include "analysis/tool/scribscan.h"

#include "analysis/analysis_messages.h"
#include "analysis/analysis_session.h"
#include "analysis/c/call_graph.h"
#include "analysis/c/definitions.h"
#include "analysis/c/globals.h"
#include "analysis/c/structures.h"
#include "analysis/c/usage.h"
#include "analysis/grep/file_mask.h"
#include "analysis/metrics/function_metrics.h"
#include "analysis/objxref/obj_xref.h"
#include "analysis/scan/scan_document.h"
#include "editor/language/function_list.h"
#include "editor/text/document.h"
#include "editor/text/editor.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace scrib {

namespace {

// name is set only for usage and definition; includeDirs collects the -I options and files holds
// everything else, files or directories.
struct Request {
    std::string command;
    std::string name;
    std::vector<std::string> includeDirs;
    std::vector<std::string> files;
};

// "-I dir" and "-Idir" both add a directory; a final "-I" with nothing after it is taken as a
// file. For example, "usage foo -I inc a.c" gives name foo, includeDirs {inc} and files {a.c}. A
// request with no file is refused.
std::optional<Request> parse(const std::vector<std::string>& arguments) {
    if (arguments.empty())
        return std::nullopt;
    Request request;
    request.command = arguments[0];
    std::size_t i = 1;
    static const std::vector<std::string> plain = {"functions", "calls",   "callers", "globals",
                                                   "structs",   "metrics", "objxref"};
    if (request.command == "usage" || request.command == "definition") {
        if (i >= arguments.size())
            return std::nullopt;
        request.name = arguments[i++];
    } else if (std::ranges::find(plain, request.command) == plain.end()) {
        return std::nullopt;
    }
    for (; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-I" && i + 1 < arguments.size())
            request.includeDirs.push_back(arguments[++i]);
        else if (argument.starts_with("-I") && argument.size() > 2)
            request.includeDirs.push_back(argument.substr(2));
        else
            request.files.push_back(argument);
    }
    if (request.files.empty())
        return std::nullopt;
    return request;
}

// The C files of a directory tree, in name order.
void addTree(const std::filesystem::path& directory, std::vector<std::string>& files) {
    // A listing error ends the listing quietly with what was read; sorting makes the output order
    // independent of the directory's own order.
    std::vector<std::filesystem::path> entries;
    std::error_code error;
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error))
        entries.push_back(it->path());
    std::ranges::sort(entries);
    for (const auto& entry : entries) {
        const std::string name = entry.filename().string();
        // Hidden directories are skipped, and a symbolic link to a directory is not entered, so a
        // link back up the tree cannot recurse forever. Such a link falls to the mask test, and
        // any other file is added only when it matches *.c or *.h.
        if (std::filesystem::is_directory(entry, error) &&
            !std::filesystem::is_symlink(entry, error)) {
            if (!name.starts_with('.'))
                addTree(entry, files);
        } else if (MatchFileMask("*.c", name) || MatchFileMask("*.h", name)) {
            files.push_back(entry.string());
        }
    }
}

class Scan {
public:
    // editor_ is declared before session_, so it is already constructed when session_ receives it.
    // The lambda asks for parameters() each time, giving both include kinds, the -I directories
    // and no compiler root.
    Scan(const Request& request, std::ostream& out, std::ostream& err)
        : request_(request), out_(out), err_(err),
          session_(editor_, [this] { return parameters(); }) {}

    int run();

private:
    ParserParameters parameters() const {
        ParserParameters parameters;
        parameters.flags = include_flags::FollowQuoted | include_flags::FollowAngled;
        parameters.includePath = request_.includeDirs;
        return parameters;
    }
    std::vector<std::string> files() const;
    std::unique_ptr<Document> loadOne(const std::string& file);
    // Every document at once (the commands that relate files)...
    bool load();
    // ...or one after the other, each freed before the next is read.
    bool eachDocument(const std::function<void(Document&)>& visit);
    std::vector<Document*> documents() const;
    void functions(Document& document);
    void calls(bool callers);
    void globals();
    void structs();
    void metrics(Document& document);
    int objxref();
    void usage();
    bool definition();

    const Request& request_;
    std::ostream& out_;
    std::ostream& err_;
    Editor editor_;
    AnalysisSession session_;
    std::vector<std::unique_ptr<Document>> documents_;
    bool failed_ = false;
};

// A path that is not a directory, or whose check fails, is kept as given; loadOne then reports it
// if it cannot be read.
std::vector<std::string> Scan::files() const {
    std::vector<std::string> files;
    std::error_code error;
    for (const std::string& file : request_.files) {
        if (std::filesystem::is_directory(file, error))
            addTree(file, files);
        else
            files.push_back(file);
    }
    return files;
}

std::unique_ptr<Document> Scan::loadOne(const std::string& file) {
    std::error_code error;
    // Documents are named by their normalized absolute path, so output names do not depend on how
    // the file was spelled.
    const std::string full = std::filesystem::absolute(file, error).lexically_normal().string();
    auto document = LoadScanDocument(editor_.languages, full);
    // One unreadable file sets failed_, making the exit status 1, but the other files are still
    // processed.
    if (!document) {
        err_ << MessageFormat(Msg::ScanCannotRead, file) << '\n';
        failed_ = true;
        return nullptr;
    }
    // A file of no known language is read as C.
    if (!document->language)
        document->language = editor_.languages.find("C Language");
    return document;
}

// False when no file could be loaded, and run then exits with 1.
bool Scan::load() {
    for (const std::string& file : files())
        if (auto document = loadOne(file))
            documents_.push_back(std::move(document));
    return !documents_.empty();
}

// Each document is freed at the end of its loop step, before the next file is read.
bool Scan::eachDocument(const std::function<void(Document&)>& visit) {
    bool any = false;
    for (const std::string& file : files())
        if (auto document = loadOne(file)) {
            visit(*document);
            any = true;
        }
    return any;
}

std::vector<Document*> Scan::documents() const {
    std::vector<Document*> all;
    for (const auto& document : documents_)
        all.push_back(document.get());
    return all;
}

void Scan::functions(Document& document) {
    RefreshFunctionList(editor_, document);
    for (const auto& function : document.functionList)
        out_ << function->name << ' ' << document.name << ':' << function->firstLineNumber << '\n';
}

void Scan::calls(bool callers) {
    const std::vector<Document*> all = documents();
    for (Document* document : BuildCallGraph(editor_, all, true))
        for (const auto& function : document->functionList) {
            const NameSet& names = callers ? CallsOf(*function).callers : CallsOf(*function).calls;
            for (const std::string& name : names.names())
                out_ << function->name << ' ' << name << '\n';
        }
}

// Each document gets a fresh IncludeFollower from the session, so the visited list starts empty. A
// header included by two documents is scanned for each of them.
void Scan::globals() {
    for (Document* document : documents()) {
        IncludeFollower includes = session_.includeFollower();
        GlobalList list;
        ScanGlobals(editor_, *document, includes, list);
        for (const GlobalEntry& global : list)
            out_ << global.name << ' ' << global.file << ':' << global.line << '\n';
    }
}

// All documents feed the one session structure list, which is printed once after the last scan.
void Scan::structs() {
    StructureList& list = session_.structures();
    for (Document* document : documents()) {
        IncludeFollower includes = session_.includeFollower();
        ScanStructures(*document, includes, list);
    }
    for (const auto& entry : list.entries())
        out_ << (entry->name.empty() ? "(anonymous)" : entry->name) << ' ' << entry->fileName()
             << ':' << entry->firstLineNumber << '-' << entry->lastLineNumber << '\n';
}

// One line a function: where it stands and the measures the Audit report prints.
void Scan::metrics(Document& document) {
    RefreshFunctionList(editor_, document);
    for (const auto& function : document.functionList) {
        const auto measured = MeasureFunction(document, *function);
        if (!measured)
            continue;
        // The measures are formatted into 160 bytes, and longer text is cut there; "%%" prints a
        // literal percent sign.
        char line[160];
        std::snprintf(line, sizeof line,
                      " Lines: %d Length: %g Cyclomatic complexity: %d Volume: %g "
                      "%% Commentaries: %.3g Number of expressions: %d",
                      measured->lines, measured->length, measured->controlOperators,
                      measured->volume, measured->commentsPercent, measured->expressions);
        out_ << function->name << ' ' << document.name << ':' << function->firstLineNumber << '-'
             << function->endLineNumber << line << '\n';
    }
}

void Scan::usage() {
    const std::vector<Document*> all = documents();
    // The name counts as a function when any loaded document defines it. Only then are the hits
    // call sites and is each line given the calling function.
    const KnownFunctions known(editor_, all);
    const bool function = known.contains(request_.name);
    const std::vector<UsageHit> hits = function ? FindCallSites(editor_, all, request_.name)
                                                : FindWordUses(editor_, all, request_.name);
    for (const UsageHit& hit : hits) {
        out_ << hit.file << ':' << hit.line << ": ";
        if (function)
            out_ << hit.function << ": ";
        out_ << hit.text << '\n';
    }
    // No hits makes the exit status 1; an earlier load failure keeps it 1 regardless.
    failed_ = failed_ || hits.empty();
}

// Three passes run in order, each over all documents: function definitions, then structures, then
// FindDefinition. The first hit is printed and ends the search, so a function wins over a
// structure of the same name.
bool Scan::definition() {
    const std::string& name = request_.name;
    for (Document* document : documents()) {
        RefreshFunctionList(editor_, *document);
        if (const FunctionEntry* function = FindFunction(*document, name)) {
            out_ << document->name << ':' << function->firstLineNumber << ": "
                 << function->firstLine->view() << '\n';
            return true;
        }
    }
    // Each document is scanned into the shared structure list before the lookup, so a structure
    // met in an earlier document's includes is found too.
    for (Document* document : documents()) {
        IncludeFollower includes = session_.includeFollower();
        ScanStructures(*document, includes, session_.structures());
        if (const StructEntry* entry = session_.structures().find(name)) {
            const std::vector<std::string> lines = session_.structures().linesOf(*entry);
            out_ << entry->fileName() << ':' << entry->firstLineNumber << ": "
                 << (lines.empty() ? std::string() : lines.front()) << '\n';
            return true;
        }
    }
    for (Document* document : documents()) {
        IncludeFollower includes = session_.includeFollower();
        if (auto record = FindDefinition(editor_, *document, includes, name)) {
            out_ << record->file << ':' << record->line << ": " << record->lineText << '\n';
            return true;
        }
    }
    err_ << MessageFormat(Msg::CannotFindDefinition, name) << '\n';
    return false;
}

// The object files' cross reference; a file that is no object file is reported
// and left out.
int Scan::objxref() {
    // The arguments are used as given, with no directory expansion and no document loading; a file
    // that is not an object file is reported and skipped.
    std::vector<ObjModule> modules;
    for (const std::string& file : request_.files) {
        std::string error;
        if (!ReadObjModules(file, modules, error)) {
            err_ << MessageFormat(Msg::ScanObjectError, file, error) << '\n';
            failed_ = true;
        }
    }
    CrossReference(modules);
    out_ << CrossReferenceText(modules);
    // The exit status is 1 when any file failed or no module was read, even though the cross
    // reference is still printed.
    return failed_ || modules.empty() ? 1 : 0;
}

// objxref is handled before loading, and functions and metrics stream documents. The final else
// can only be definition, since parse accepts no other command.
int Scan::run() {
    const std::string& command = request_.command;
    if (command == "objxref")
        return objxref();
    if (command == "functions" || command == "metrics") {
        const bool any = eachDocument([&](Document& document) {
            if (command == "functions")
                functions(document);
            else
                metrics(document);
        });
        return any && !failed_ ? 0 : 1;
    }
    if (!load())
        return 1;
    if (command == "calls")
        calls(false);
    else if (command == "callers")
        calls(true);
    else if (command == "globals")
        globals();
    else if (command == "structs")
        structs();
    else if (command == "usage")
        usage();
    else if (!definition())
        failed_ = true;
    return failed_ ? 1 : 0;
}

} // namespace

int RunScribscan(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    const std::optional<Request> request = parse(arguments);
    // Unusable arguments print the usage text and exit with 2, apart from the 1 used for scan
    // failures.
    if (!request) {
        err << MessageText(Msg::ScanUsage) << '\n';
        return 2;
    }
    return Scan(*request, out, err).run();
}

} // namespace scrib
