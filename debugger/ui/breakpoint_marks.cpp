/*
 * Keeps two forms of the breakpoints in step: the saved list reached through `list_`, and a flag
 * bit on the text lines of bound documents. `mark` copies the list into a document's flags,
 * `readBack` copies the flags back into the list, and `toggle`, `add` and `remove` change both at
 * once. Edit notifications only record the document in `noted_` and call `changed_` for the first
 * one. `update` later reads back each noted document that is still bound and still open.
 */
#include "debugger/ui/breakpoint_marks.h"

#include "editor/text/document.h"
#include "editor/text/editor.h"
#include "editor/text/text_line.h"

#include <algorithm>
#include <filesystem>

namespace scrib {

BreakpointMarks::BreakpointMarks(Editor& editor, SavedList list, OpenDocuments documents,
                                 std::function<void()> changed)
    : editor_(editor), list_(std::move(list)), documents_(std::move(documents)),
      changed_(std::move(changed)) {
    // Registered for the object's whole life; the destructor removes it again.
    editor_.observers.add(this);
}

BreakpointMarks::~BreakpointMarks() {
    editor_.observers.remove(this);
}

bool BreakpointMarks::SameFile(const std::string& saved, const std::string& name) {
    if (saved == name)
        return true;
    namespace fs = std::filesystem;
    // Compares paths only after lexical normalisation, so "src/./a.c" and "src/a.c" match. No file
    // system lookup is made, so a relative and an absolute path of one file do not match.
    return fs::path(saved).lexically_normal() == fs::path(name).lexically_normal();
}

bool BreakpointMarks::toggle(Document& document, int line) {
    TextLine* record = document.lineAt(line);
    // A line past the document's end yields the sentinel; nothing is toggled and false means no
    // breakpoint there.
    if (record == document.sentinel)
        return false;
    // Pending edits are read back first, so the list's line numbers match the flags before
    // `remove` looks an entry up by line.
    update();
    if (record->lineFlags & kLineBreakpoint) {
        remove(document.name, line, &document);
        return false;
    }
    add(document, line);
    return true;
}

void BreakpointMarks::add(Document& document, int line) {
    // Binding here lets later edits be read back even for a document whose breakpoints were not
    // marked at load.
    bound_.insert(&document);
    TextLine* record = document.lineAt(line);
    if (record != document.sentinel)
        record->lineFlags |= kLineBreakpoint;
    auto& list = list_();
    // The entry is appended only when that file and line are not listed yet, so adding twice
    // leaves one entry.
    const bool saved = std::ranges::any_of(list, [&](const SavedBreakpoint& entry) {
        return entry.line == line && SameFile(entry.fileName, document.name);
    });
    if (!saved)
        list.push_back({document.name, line});
}

void BreakpointMarks::remove(const std::string& file, int line, Document* document) {
    if (document) {
        TextLine* record = document->lineAt(line);
        if (record != document->sentinel)
            record->lineFlags &= static_cast<std::uint8_t>(~kLineBreakpoint);
    }
    auto& list = list_();
    const auto found = std::ranges::find_if(list, [&](const SavedBreakpoint& entry) {
        return entry.line == line && SameFile(entry.fileName, file);
    });
    // Only the first matching entry is erased.
    if (found != list.end())
        list.erase(found);
}

void BreakpointMarks::update() {
    // Takes the noted set and leaves it empty, so the next edit starts a new batch and makes
    // `note` call `changed_` again.
    const std::set<Document*> noted = std::move(noted_);
    noted_.clear();
    const std::vector<Document*> open = documents_();
    // Documents no longer bound or no longer open are skipped, not read back.
    for (Document* document : noted)
        if (bound_.contains(document) && std::ranges::find(open, document) != open.end())
            readBack(*document);
}

void BreakpointMarks::markAll() {
    // Notes still pending belong to the former list and are dropped.
    noted_.clear();
    for (Document* document : documents_()) {
        // Every breakpoint flag is cleared first, so marks of the former list disappear before
        // those of the list now in use are set.
        for (TextLine* line = document->firstLine(); line != document->sentinel; line = line->next)
            line->lineFlags &= static_cast<std::uint8_t>(~kLineBreakpoint);
        mark(*document);
    }
}

void BreakpointMarks::readBack(Document& document) {
    auto& list = list_();
    const auto ofDocument = [&](const SavedBreakpoint& entry) {
        return SameFile(entry.fileName, document.name);
    };
    // The document's entries keep the place of the first of them.
    const auto first = std::ranges::find_if(list, ofDocument);
    const auto place = first - list.begin();
    std::erase_if(list, ofDocument);
    std::vector<SavedBreakpoint> lines;
    // Lines are counted from 1, as the list's line numbers are.
    int number = 1;
    for (TextLine* line = document.firstLine(); line != document.sentinel;
         line = line->next, ++number)
        if (line->lineFlags & kLineBreakpoint)
            lines.push_back({document.name, number});
    list.insert(list.begin() + std::min<std::ptrdiff_t>(place, std::ssize(list)), lines.begin(),
                lines.end());
}

void BreakpointMarks::mark(Document& document) {
    bound_.insert(&document);
    for (const SavedBreakpoint& entry : list_()) {
        if (!SameFile(entry.fileName, document.name))
            continue;
        // Entries whose line lies past the document's end stay in the list unmarked.
        TextLine* record = document.lineAt(entry.line);
        if (record != document.sentinel)
            record->lineFlags |= kLineBreakpoint;
    }
}

void BreakpointMarks::note(Document& document) {
    // Only the first note after an update calls `changed_`, so a burst of edits asks for one
    // update.
    const bool first = noted_.empty();
    noted_.insert(&document);
    if (first && changed_)
        changed_();
}

void BreakpointMarks::lineSplit(Document& document, TextLine*, TextLine*, int, int) {
    note(document);
}

void BreakpointMarks::linesJoined(Document& document, TextLine* first, TextLine* second,
                                  TextLine* joined, int, int) {
    // A breakpoint on either line is dropped: the joined line is another statement.
    for (TextLine* line : {first, second, joined})
        line->lineFlags &= static_cast<std::uint8_t>(~kLineBreakpoint);
    note(document);
}

void BreakpointMarks::lineInserted(Document& document, TextLine*, int) {
    note(document);
}

void BreakpointMarks::lineDeleted(Document& document, TextLine*, int) {
    note(document);
}

void BreakpointMarks::textCleared(Document& document) {
    // Its lines are still there: their breakpoints go back to the list now.
    noted_.erase(&document);
    // Only a bound document is read back; its binding ends here and returns when `mark` runs on
    // the next load.
    if (bound_.erase(&document))
        readBack(document);
}

void BreakpointMarks::textLoaded(Document& document) {
    // Binds the document and flags the lines of its file's saved entries.
    mark(document);
}

} // namespace scrib
