/*
 * Computes line differences as lists of 1-based hunks and renders them as edit scripts, patch
 * scripts or filled change lists. DiffLines trims equal leading and trailing lines, marks deleted
 * and inserted lines with markChanges, and groups runs of marks into Change records.
 * EditScriptText turns those records into "d" and "a" commands carrying the inserted lines.
 * MakeEditScript, DiffScript and DiffFiles are built on these two and differ in how final line
 * ends, options and output are handled.
 */
#include "cms/diff_engine.h"

#include "base/messages.h"
#include "base/replacing_file_writer.h"
#include "cms/line_classes.h"
#include "cms/patch_script.h"
#include "cms/shortest_edit.h"
#include "cms/text_file.h"

#include <optional>

namespace scrib::cms {

namespace {

// Lines whose class never occurs in the other file cannot be kept; they are
// marked before the search, which then runs on the remaining lines only. This
// does not change the length of the shortest script.
void markChanges(std::span<const std::string_view> a, std::span<const std::string_view> b,
                 unsigned options, std::vector<char>& deleted, std::vector<char>& inserted) {
    // LineClasses maps lines to class numbers under the options, so lines equal under the options
    // share a class. The size hint is the total line count of both files.
    LineClasses classes(options, a.size() + b.size());
    std::vector<int> classA(a.size()), classB(b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        classA[i] = classes.classify(a[i]);
    for (std::size_t j = 0; j < b.size(); ++j)
        classB[j] = classes.classify(b[j]);

    // Flags which classes occur in each file, indexed by class number.
    std::vector<char> inA(classes.classCount()), inB(classes.classCount());
    for (int c : classA)
        inA[static_cast<std::size_t>(c)] = 1;
    for (int c : classB)
        inB[static_cast<std::size_t>(c)] = 1;

    // Every line starts as changed. Only lines passed to the search can be cleared.
    deleted.assign(a.size(), 1);
    inserted.assign(b.size(), 1);
    std::vector<int> keptA, keptB;
    std::vector<std::size_t> indexA, indexB;
    // Example: for a = [x, y] and b = [y, z], x never occurs in b and z never in a. Both stay
    // marked, and the search runs on [y] against [y].
    for (std::size_t i = 0; i < a.size(); ++i)
        if (inB[static_cast<std::size_t>(classA[i])]) {
            keptA.push_back(classA[i]);
            indexA.push_back(i);
        }
    for (std::size_t j = 0; j < b.size(); ++j)
        if (inA[static_cast<std::size_t>(classB[j])]) {
            keptB.push_back(classB[j]);
            indexB.push_back(j);
        }
    std::vector<char> deletedKept, insertedKept;
    MarkShortestEdit(keptA, keptB, deletedKept, insertedKept);
    // The search's marks are copied back to the original positions through the index vectors.
    for (std::size_t k = 0; k < keptA.size(); ++k)
        deleted[indexA[k]] = deletedKept[k];
    for (std::size_t k = 0; k < keptB.size(); ++k)
        inserted[indexB[k]] = insertedKept[k];
}

void fillChangeTexts(std::vector<Change>& changes, std::span<const std::string_view> b,
                     unsigned options) {
    for (Change& change : changes) {
        if (options & kDiffKeepCommands) {
            if (change.deletedCount)
                change.deleteCommand = Format("d%d %d\n", change.firstDeleted, change.deletedCount);
            if (change.insertedCount)
                change.addCommand =
                    Format("a%d %d\n", change.firstDeleted + change.deletedCount - 1,
                           change.insertedCount);
        }
        if (options & kDiffKeepInsertedText)
            for (int k = 0; k < change.insertedCount; ++k) {
                // firstInserted is 1-based in `b`, hence the "- 1".
                change.insertedText += b[static_cast<std::size_t>(change.firstInserted - 1 + k)];
                change.insertedText += '\n';
            }
    }
}

} // namespace

std::vector<Change> DiffLines(std::span<const std::string_view> a,
                              std::span<const std::string_view> b, unsigned options) {
    // Lines equal at both ends are skipped before any hashing.
    std::size_t prefix = 0;
    // The prefix uses exact equality, which implies equality under any option.
    while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix])
        ++prefix;
    std::size_t suffix = 0;
    // The suffix is bounded by what the prefix left, so the two trimmed ends never overlap.
    while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
           a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;
    const auto middleA = a.subspan(prefix, a.size() - prefix - suffix);
    const auto middleB = b.subspan(prefix, b.size() - prefix - suffix);
    if (middleA.empty() && middleB.empty())
        return {};

    std::vector<char> deleted, inserted;
    markChanges(middleA, middleB, options, deleted, inserted);

    std::vector<Change> changes;
    std::size_t i = 0, j = 0;
    while (i < middleA.size() || j < middleB.size()) {
        // A line kept in both files advances both sides without starting a change.
        if (i < middleA.size() && j < middleB.size() && !deleted[i] && !inserted[j]) {
            ++i, ++j;
            continue;
        }
        // A change gathers the run of deleted lines in `a` and the run of inserted lines in `b`
        // found at this point.
        const std::size_t startA = i, startB = j;
        while (i < middleA.size() && deleted[i])
            ++i;
        while (j < middleB.size() && inserted[j])
            ++j;
        Change change;
        change.deletedCount = static_cast<int>(i - startA);
        change.firstDeleted = static_cast<int>(prefix + startA + 1);
        change.insertedCount = static_cast<int>(j - startB);
        change.firstInserted = static_cast<int>(prefix + startB + 1);
        changes.push_back(std::move(change));
    }
    return changes;
}

std::string EditScriptText(std::span<const Change> changes, std::span<const std::string_view> b) {
    std::string script;
    for (const Change& change : changes) {
        // Every command numbers lines of the unedited `a`. Earlier changes do not shift later
        // ones.
        if (change.deletedCount)
            script += Format("d%d %d\n", change.firstDeleted, change.deletedCount);
        if (change.insertedCount) {
            script += Format("a%d %d\n", change.firstDeleted + change.deletedCount - 1,
                             change.insertedCount);
            for (int k = 0; k < change.insertedCount; ++k) {
                script += b[static_cast<std::size_t>(change.firstInserted - 1 + k)];
                script += '\n';
            }
        }
    }
    return script;
}

std::string MakeEditScript(std::span<const std::string_view> from,
                           std::span<const std::string_view> to, FinalLineEnds ends) {
    // With both final line ends present, lines compare as they are.
    if (ends.from && ends.to)
        return EditScriptText(DiffLines(from, to), to);
    // No line holds a LF: a last line without its line end is compared with one
    // added, so that it differs from the same text with a line end.
    std::vector<std::string_view> a(from.begin(), from.end()), b(to.begin(), to.end());
    std::string unendedA, unendedB;
    if (!ends.from && !a.empty())
        a.back() = unendedA = std::string(a.back()) + '\n';
    if (!ends.to && !b.empty())
        b.back() = unendedB = std::string(b.back()) + '\n';
    const std::vector<Change> changes = DiffLines(a, b);
    // The inserted lines come from the unmodified `to`, so each one, including an unended last
    // line, gets the '\n' EditScriptText appends.
    std::string script = EditScriptText(changes, to);
    const bool insertsLastLine =
        !changes.empty() && changes.back().insertedCount > 0 &&
        static_cast<std::size_t>(changes.back().firstInserted + changes.back().insertedCount - 1) ==
            to.size();
    // That appended '\n' is removed when the last inserted line is the last line of `to`. For
    // example, "a" with a line end against "a" without one gives "d1 1\na1 1\na".
    if (!ends.to && insertsLastLine)
        script.pop_back();
    return script;
}

std::string DiffScript(std::span<const std::string_view> a, std::span<const std::string_view> b,
                       unsigned options) {
    // A patch script must rebuild `b` exactly, whatever the comparison options.
    if (options & kDiffPatchScript)
        options &= ~(kDiffIgnoreWhiteSpace | kDiffIgnoreCase);
    const std::vector<Change> changes = DiffLines(a, b, options);
    if (changes.empty())
        return {};
    std::string script = EditScriptText(changes, b);
    if (options & kDiffPatchScript)
        script += Format("@\n%10ld %10ld\n", LinesChecksum(a), LinesChecksum(b));
    return script;
}

int DiffFiles(DiffRequest& request) {
    const std::optional<TextLines> file1 = ReadTextLines(request.file1);
    const std::optional<TextLines> file2 = ReadTextLines(request.file2);
    // An unreadable file fails before any comparison.
    if (!file1 || !file2)
        return kDiffFailed;
    if (request.options & kDiffChangeList) {
        request.changes = DiffLines(file1->lines, file2->lines, request.options);
        fillChangeTexts(request.changes, file2->lines, request.options);
        // In change-list mode no file is written. The result depends only on whether changes were
        // found.
        return request.changes.empty() ? kDiffIdentical : kDiffDifferent;
    }
    const std::string script = DiffScript(file1->lines, file2->lines, request.options);
    // Identical files write no output file at all.
    if (script.empty())
        return kDiffIdentical;
    if (!WriteFileReplacing(request.outputFile, ToCrLf(script), kReplaceReadOnly))
        return kDiffFailed;
    return kDiffDifferent;
}

} // namespace scrib::cms
