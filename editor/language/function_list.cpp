/*
 * Keeps a document's function list in step with its text. RefreshFunctionList runs the language's
 * builder only while the list is not marked valid, and FunctionAt and FindFunction search the list
 * from its start. FunctionListFixups is told of each edit and moves the entries' line pointers,
 * name columns and line numbers to follow it. A deleted line that an entry points at instead
 * discards the whole list and clears the valid flag, so the next refresh rebuilds it.
 */
#include "editor/language/function_list.h"

#include "editor/language/language.h"
#include "editor/text/document.h"

#include <algorithm>

namespace scrib {

namespace {

// Line numbers from `from` on move by `delta`.
void shift(int& number, int from, int delta) {
    // A number of 0 means unknown and is never moved: an endLineNumber still 0 stays 0 when lines
    // are inserted above it.
    if (number >= from && number > 0)
        number += delta;
}

template <typename Fix> void forEachEntry(Document& document, Fix fix) {
    for (auto& entry : document.functionList)
        fix(*entry);
}

// The end line and the body line of every entry move with the lines from
// `from` on. C counts its body line from 0, the other builders from 1.
void shiftEndAndBody(Document& document, FunctionEntry& entry, int from, int delta) {
    shift(entry.endLineNumber, from, delta);
    if (document.language && document.language->isC()) {
        if (entry.bodyLineIndex + 1 >= from)
            entry.bodyLineIndex += delta;
    } else {
        shift(entry.bodyLineIndex, from, delta);
    }
}

void replacePointer(TextLine*& at, const TextLine* old, TextLine* line) {
    if (at == old)
        at = line;
}

} // namespace

bool RefreshFunctionList(Editor&, Document& document) {
    const Language* language = document.language;
    if (!language || document.has(Document::InternalBuffer))
        return false;
    if (document.has(Document::FunctionListValid))
        return !document.functionList.empty();
    document.functionList.clear();
    // With no builder the list is left empty and not marked valid, so each later call clears it
    // and returns false again.
    if (!language->functionListBuilder)
        return false;
    return language->functionListBuilder(*language, document);
}

FunctionEntry* FunctionAt(Editor& editor, Document& document, const TextLine* line) {
    RefreshFunctionList(editor, document);
    const int number = document.lineNumberOf(line);
    // The first entry whose range holds the line wins; an entry whose end is still 0 cannot hold a
    // line numbered 1 or more.
    for (auto& entry : document.functionList)
        if (entry->firstLineNumber <= number && number <= entry->endLineNumber)
            return entry.get();
    return nullptr;
}

FunctionEntry* FindFunction(const Document& document, std::string_view name) {
    for (const auto& entry : document.functionList)
        if (entry->name == name)
            return entry.get();
    return nullptr;
}

void FunctionListFixups::charsInserted(Document& document, TextLine* old, TextLine* line,
                                       int column, int count) {
    forEachEntry(document, [&](FunctionEntry& entry) {
        // The column is compared while the entry still points at old, before the pointers move to
        // line: inserting 3 characters at column 4 moves a name at column 10 to 13.
        if (entry.firstLine == old && entry.nameColumn >= column)
            entry.nameColumn += count;
        replacePointer(entry.firstLine, old, line);
        replacePointer(entry.headerLine, old, line);
        replacePointer(entry.lastLine, old, line);
    });
}

void FunctionListFixups::charsDeleted(Document& document, TextLine* line, int column, int count) {
    forEachEntry(document, [&](FunctionEntry& entry) {
        if (entry.firstLine == line && entry.nameColumn >= column)
            entry.nameColumn = std::max(entry.nameColumn - count, column);
    });
}

void FunctionListFixups::lineSplit(Document& document, TextLine* line, TextLine* head, int column,
                                   int headNumber) {
    // The part after the split keeps the old record and now has headNumber + 1.
    forEachEntry(document, [&](FunctionEntry& entry) {
        const bool nameInHead = entry.firstLine == line && entry.nameColumn < column;
        if (entry.firstLine == line && !nameInHead)
            entry.nameColumn -= column;
        if (nameInHead)
            entry.firstLine = head;
        else
            shift(entry.firstLineNumber, headNumber, 1);
        shiftEndAndBody(document, entry, headNumber, 1);
    });
}

void FunctionListFixups::linesJoined(Document& document, TextLine* first, TextLine* second,
                                     TextLine* joined, int firstLength, int firstNumber) {
    forEachEntry(document, [&](FunctionEntry& entry) {
        // A name on the second line moves right by the first line's length: with length 12, column
        // 2 becomes 14.
        if (entry.firstLine == second)
            entry.nameColumn += firstLength;
        for (TextLine** at : {&entry.firstLine, &entry.headerLine, &entry.lastLine}) {
            replacePointer(*at, first, joined);
            replacePointer(*at, second, joined);
        }
        shift(entry.firstLineNumber, firstNumber + 1, -1);
        shiftEndAndBody(document, entry, firstNumber + 1, -1);
    });
}

void FunctionListFixups::lineInserted(Document& document, TextLine*, int number) {
    forEachEntry(document, [&](FunctionEntry& entry) {
        shift(entry.firstLineNumber, number, 1);
        shiftEndAndBody(document, entry, number, 1);
    });
}

void FunctionListFixups::lineDeleted(Document& document, TextLine* line, int number) {
    for (const auto& entry : document.functionList) {
        if (entry->firstLine == line || entry->headerLine == line || entry->lastLine == line) {
            // The list no longer describes the text: build it again when asked.
            document.functionList.clear();
            document.clear(Document::FunctionListValid);
            return;
        }
    }
    forEachEntry(document, [&](FunctionEntry& entry) {
        shift(entry.firstLineNumber, number + 1, -1);
        shiftEndAndBody(document, entry, number + 1, -1);
    });
}

void FunctionListFixups::textCleared(Document& document) {
    document.functionList.clear();
}

} // namespace scrib
