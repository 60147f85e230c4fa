/*
 * Writes the Audit report. WriteAuditReport builds the call graph and decides whether to append to
 * an earlier report, recognised by its leading text, or to start a new file. It then collects the
 * function names of the measured documents and has ReportWriter build one Section for each. The
 * sections may be stable-sorted on their sortValue before all the text is written in one piece.
 * ReportWriter holds only the flag word: section puts together the heading, header lines, callers
 * and measures, and sets sortValue only when length or volume is the sort key.
 */
#include "analysis/metrics/audit_report.h"

#include "analysis/c/call_graph.h"
#include "analysis/metrics/function_metrics.h"
#include "editor/language/function_list.h"
#include "editor/text/document.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <vector>

namespace scrib {

namespace {

// The date line begins with this text, and isReport compares a file's first bytes with it.
constexpr std::string_view kReportMark = "Scrib Xref";
constexpr std::string_view kCrLf = "\r\n";
// In plain text the caller list breaks its line once it passes this width.
constexpr int kCallerWidth = 70;

// The two overloads are picked by the value's type, so a %g pattern gets a double and a %d pattern
// an int.
std::string format(const char* pattern, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

std::string format(const char* pattern, int value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

bool isReport(const std::string& path) {
    // True only when the file opens and its first bytes, as many as the mark has, equal the mark;
    // a shorter file fails the read.
    std::ifstream in(path, std::ios::binary);
    std::string head(kReportMark.size(), '\0');
    return in.read(head.data(), static_cast<std::streamsize>(head.size())) && head == kReportMark;
}

struct Section {
    std::string text;
    double sortValue = 0;
};

class ReportWriter {
public:
    explicit ReportWriter(std::uint32_t flags) : flags_(flags) {}

    std::string prologue() const {
        return "{\\rtf1\\ansi{\\fonttbl\\f0\\fmodern Courier 16.67 Pitch;"
               "\\f1\\froman CG Times;}\\f1\\fs24\\pgndec\\tx4250\\tx8500\\tx12500\\tx16750\r\n"
               "{\\footer{\\f1Page \\par\\chpgn}}\r\n";
    }

    std::string dateLine(std::chrono::system_clock::time_point now) const {
        const std::time_t time = std::chrono::system_clock::to_time_t(now);
        std::tm local{};
        localtime_r(&time, &local);
        char buffer[96];
        // Fields are written without zero padding, so five minutes past shows as 5, not 05.
        std::snprintf(buffer, sizeof buffer, "Scrib Xref %d.%d.%d.%d.%d.%d", local.tm_year + 1900,
                      local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
        return buffer + lineEnd();
    }

    Section section(const Document& document, FunctionEntry& function) const {
        // sortValue stays 0 unless measures sets it, so a function that cannot be measured sorts
        // after all measured ones.
        Section section;
        std::string& out = section.text;
        const int line = function.firstLineNumber;
        if (rtf())
            out += "\r\n\\par{\\bullet\\b \\xe " + escaped(function.name) + "} [" +
                   escaped(document.name) + "] Ligne " + std::to_string(line);
        else
            out +=
                "\r\n" + function.name + " [" + document.name + "] Ligne " + std::to_string(line);
        out += lineEnd();
        if (has(report_flags::Prototypes))
            out += headerLines(document, function);
        if (has(report_flags::CalledBy))
            out += callers(function);
        // Any of the five measure flags triggers measuring; when MeasureFunction gives nothing the
        // section simply has no measures.
        if (flags_ & report_flags::Measures)
            if (const auto metrics = MeasureFunction(document, function))
                out += measures(*metrics, section.sortValue);
        return section;
    }

    bool rtf() const { return has(report_flags::Rtf); }

private:
    bool has(std::uint32_t flag) const { return (flags_ & flag) != 0; }
    bool sortByLength() const { return has(report_flags::SortByLength); }
    // Length wins when both sort flags are set.
    bool sortByVolume() const { return !sortByLength() && has(report_flags::SortByVolume); }
    std::string lineEnd() const { return rtf() ? "\\par\r\n" : "\r\n"; }

    // Text as RTF shows it: the control characters of RTF are escaped.
    std::string escaped(std::string_view text) const {
        if (!rtf())
            return std::string(text);
        std::string out;
        for (const char c : text) {
            if (c == '\\' || c == '{' || c == '}')
                out += '\\';
            out += c;
        }
        return out;
    }

    // The lines from the function's first line (or its header comment) through
    // the line of its '{', without a line holding only "{"; in RTF the function's
    // own lines in bold Courier.
    std::string headerLines(const Document& document, const FunctionEntry& function) const {
        // With Comments the lines start where HeaderCommentStart finds the leading comment;
        // otherwise at the function's first line.
        TextLine* from = has(report_flags::Comments)
                             ? HeaderCommentStart(document, function.firstLine)
                             : function.firstLine;
        TextLine* last = function.headerLine ? function.headerLine : function.firstLine;
        std::vector<const TextLine*> lines;
        for (TextLine* line = from;; line = line->next) {
            const std::string_view text = line->view();
            const std::size_t start = text.find_first_not_of(" \t");
            // A line holding only "{", apart from blanks and tabs, is left out; all other lines
            // are kept.
            if (!(start != std::string_view::npos && text[start] == '{' &&
                  text.find_last_not_of(" \t") == start))
                lines.push_back(line);
            // Stops at the '{' line or, failing that, at the document's last line.
            if (line == last || line->next == document.sentinel)
                break;
        }
        std::string out;
        bool bold = false;
        for (const TextLine* line : lines) {
            // Bold opens at the function's own first line, so header comment lines above it stay
            // in the body font, and closes after the last kept line.
            if (rtf() && line == function.firstLine) {
                out += "{\\b\\f0 ";
                bold = true;
            }
            out += escaped(line->view());
            if (bold && line == lines.back())
                out += "}";
            out += rtf() ? "\\par\r\n" : "\r\n";
        }
        // A trailing CR LF ends the block: a blank line in text, a bare line break in RTF.
        return out + std::string(kCrLf);
    }

    std::string callers(FunctionEntry& function) const {
        const std::vector<std::string> names = CallsOf(function).callers.names();
        if (names.empty())
            return {};
        std::string out = rtf() ? "\\par " : "";
        out += "Called by:" + lineEnd();
        // width counts the characters on the current text line from 1; a name that takes it from
        // 69 to 71 after ", " sends the next name to a new line and resets it to 1. RTF leaves
        // wrapping to the reader.
        int width = 1;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (i > 0) {
                out += ", ";
                width += 2;
                if (!rtf() && width > kCallerWidth) {
                    out += kCrLf;
                    width = 1;
                }
            }
            out += escaped(names[i]);
            width += static_cast<int>(names[i].size());
        }
        return out + lineEnd() + lineEnd();
    }

    std::string measures(const FunctionMetrics& metrics, double& sortValue) const {
        // Length and complexity fill the first line, volume, comment share and expressions the
        // second; "%%" prints a literal percent sign.
        std::string out = rtf() ? "\\par\r\n" : "";
        if (has(report_flags::Length)) {
            const bool bold = rtf() && sortByLength();
            out +=
                (bold ? "{\\b " : "") + format("Length: %g ", metrics.length) + (bold ? "} " : "");
            if (sortByLength())
                sortValue = metrics.length;
        }
        if (has(report_flags::Complexity))
            out += format("Cyclomatic complexity: %d ", metrics.controlOperators);
        out += lineEnd();
        if (has(report_flags::Volume)) {
            const bool bold = rtf() && sortByVolume();
            out +=
                (bold ? "{\\b " : "") + format("Volume: %g ", metrics.volume) + (bold ? "} " : "");
            if (sortByVolume())
                sortValue = metrics.volume;
        }
        if (has(report_flags::CommentsPercent))
            out += format("%% Commentaries: %.3g ", metrics.commentsPercent);
        if (has(report_flags::Expressions))
            out += format("Number of expressions: %d", metrics.expressions);
        return out + lineEnd();
    }

    std::uint32_t flags_;
};

// The first function of the documents with this name, and its document.
std::pair<Document*, FunctionEntry*> findFunction(std::span<Document* const> documents,
                                                  std::string_view name) {
    // Documents are tried in span order, so a name defined in several documents gets its section
    // from the first of them.
    for (Document* document : documents)
        if (FunctionEntry* function = FindFunction(*document, name))
            return {document, function};
    return {nullptr, nullptr};
}

} // namespace

ReportResult WriteAuditReport(Editor& editor, std::span<Document* const> documents,
                              const ReportOptions& options,
                              const std::function<bool(const std::string& file)>& eraseForeignFile,
                              std::chrono::system_clock::time_point now) {
    // callers reads the graph built here through CallsOf, so this must run before any section is
    // written.
    const std::vector<Document*> measured = BuildCallGraph(editor, documents, true);
    const ReportWriter writer(options.flags);

    std::error_code error;
    const bool exists = std::filesystem::exists(options.file, error);
    // Only an existing report is appended to; a foreign file needs eraseForeignFile's consent, and
    // without it nothing is written. An error from exists counts as no file.
    const bool append = exists && isReport(options.file);
    if (exists && !append && !eraseForeignFile(options.file))
        return ReportResult::Declined;

    std::string out;
    if (append)
        out += std::string(75, '-') + std::string(kCrLf);
    else if (writer.rtf())
        out += writer.prologue();
    out += writer.dateLine(now);

    // The set drops names shared by several documents, so each name gets at most one section.
    std::set<std::string> names; // byte order
    for (Document* document : measured)
        for (const auto& function : document->functionList)
            names.insert(function->name);
    std::vector<Section> sections;
    for (const std::string& name : names) {
        const auto [document, function] = findFunction(measured, name);
        if (function)
            sections.push_back(writer.section(*document, *function));
    }
    // Stable sort, largest first: sections of equal value keep their name order.
    if (options.flags & (report_flags::SortByLength | report_flags::SortByVolume))
        std::ranges::stable_sort(
            sections, [](const Section& a, const Section& b) { return a.sortValue > b.sortValue; });
    for (const Section& section : sections)
        out += section.text;
    if (writer.rtf())
        out += "}\r\n";

    // The whole text is built in memory first; the file is opened for appending or truncated, and
    // a failed open or write gives CannotWrite.
    std::ofstream file(options.file, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    if (!file || !file.write(out.data(), static_cast<std::streamsize>(out.size())).flush())
        return ReportResult::CannotWrite;
    return ReportResult::Written;
}

} // namespace scrib
