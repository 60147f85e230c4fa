/*
 * Keeps a document's lines in a circular doubly linked list closed by a sentinel line, and caches
 * one line with its number so that number lookups can walk from the nearest of three known places.
 * Lookups store what they find; linking and unlinking forget it, and replacing a line carries it
 * over to the replacement. The list primitives leave lineCount, observers and the cached number to
 * their callers. Alongside, a stale-comment range records which lines' edits invalidated the
 * comment spans, with zero meaning the whole text must be rescanned.
 */
#include "editor/text/document.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

namespace scrib {

namespace {

// Whether `line` sits in a list whose neighbours point back at it.
bool linkedInPlace(const TextLine* line) {
    return line->next->prev == line && line->prev->next == line;
}

} // namespace

Document* Document::Create(std::string_view name) {
    TextLine* sentinel = TextLine::Create({});
    if (!sentinel)
        return nullptr;
    auto* document = new Document;
    if (!document) {
        TextLine::Destroy(sentinel);
        return nullptr;
    }
    // The sentinel is an ordinary empty line; linking it to itself on both sides makes the list
    // empty, so firstLine and lastLine both return it.
    sentinel->next = sentinel;
    sentinel->prev = sentinel;
    document->sentinel = sentinel;
    // An empty document's saved caret is the sentinel, the end of its empty text, so the first
    // view opens there.
    document->savedCaretLine = sentinel;
    document->name = name;
    return document;
}

Document::~Document() {
    // Frees every real line first and the sentinel last, since the loop uses the sentinel as its
    // stop mark.
    TextLine* line = sentinel->next;
    while (line != sentinel) {
        TextLine* next = line->next;
        TextLine::Destroy(line);
        line = next;
    }
    TextLine::Destroy(sentinel);
}

int Document::lineNumberOf(const TextLine* line) {
    if (line == sentinel)
        return lineCount + 1;
    if (line == knownLine_)
        return knownNumber_;
    // Walk out from every known position at once; the nearest finds the line.
    const TextLine* fromStart = sentinel->next;
    const TextLine* fromEnd = sentinel->prev;
    const TextLine* up = knownLine_ ? knownLine_ : sentinel;
    const TextLine* down = up;
    for (int step = 0; step < lineCount; ++step) {
        int found = 0;
        if (fromStart == line)
            found = 1 + step;
        else if (fromEnd == line)
            found = lineCount - step;
        else if (knownLine_ && down == line)
            found = knownNumber_ + step;
        else if (knownLine_ && up == line)
            found = knownNumber_ - step;
        if (found) {
            rememberLineNumber(const_cast<TextLine*>(line), found);
            return found;
        }
        fromStart = fromStart->next;
        fromEnd = fromEnd->prev;
        // up and down halt on the sentinel instead of wrapping round to the other end, where their
        // step count would no longer match a line number.
        if (up != sentinel)
            up = up->prev;
        if (down != sentinel)
            down = down->next;
    }
    return 0; // not a line of this document
}

TextLine* Document::lineAt(int number) {
    if (number < 1)
        number = 1;
    if (number > lineCount)
        return sentinel;
    int fromStart = number - 1;
    int fromEnd = lineCount - number;
    int fromKnown = knownLine_ ? std::abs(number - knownNumber_) : lineCount;
    TextLine* line;
    if (fromKnown <= fromStart && fromKnown <= fromEnd) {
        line = knownLine_;
        for (int n = knownNumber_; n < number; ++n)
            line = line->next;
        for (int n = knownNumber_; n > number; --n)
            line = line->prev;
    } else if (fromStart <= fromEnd) {
        line = sentinel->next;
        while (fromStart--)
            line = line->next;
    } else {
        line = sentinel->prev;
        while (fromEnd--)
            line = line->prev;
    }
    rememberLineNumber(line, number);
    return line;
}

void Document::rememberLineNumber(TextLine* line, int number) {
    assert(number <= lineCount + 1);
    // A sentinel or a non-positive number leaves nothing cached rather than a stored entry.
    if (line == sentinel || number < 1) {
        forgetLineNumbers();
        return;
    }
    knownLine_ = line;
    knownNumber_ = number;
}

void Document::forgetLineNumbers() {
    knownLine_ = nullptr;
    knownNumber_ = 0;
}

void Document::commentsChangedOn(int number) {
    if (has(CommentSpansValid)) {
        staleFirst_ = staleLast_ = number;
    } else if (staleFirst_ > 0) {
        staleFirst_ = std::min(staleFirst_, number);
        staleLast_ = std::max(staleLast_, number);
    }
    flags &= static_cast<std::uint16_t>(~CommentSpansValid);
}

void Document::shiftStaleComments(int from, int delta, bool moveFirstAtFrom) {
    if (staleFirst_ == 0)
        return;
    if (staleFirst_ > from || (moveFirstAtFrom && staleFirst_ == from))
        staleFirst_ += delta;
    if (staleLast_ >= from)
        staleLast_ += delta;
    staleFirst_ = std::max(staleFirst_, 1);
    staleLast_ = std::max(staleLast_, staleFirst_);
}

void Document::linkBefore(TextLine* line, TextLine* before) {
    assert(line != before && linkedInPlace(before));
    // Splicing before the sentinel appends at the end. Every later line's number shifts, so the
    // cached number is dropped.
    line->next = before;
    line->prev = before->prev;
    before->prev->next = line;
    before->prev = line;
    forgetLineNumbers();
}

void Document::replaceLine(TextLine* old, TextLine* replacement) {
    assert(old != sentinel && old != replacement && linkedInPlace(old));
    // The replacement takes old's place, so no number moves and a cached old carries over; old is
    // left unlinked but not destroyed.
    replacement->next = old->next;
    replacement->prev = old->prev;
    old->prev->next = replacement;
    old->next->prev = replacement;
    if (knownLine_ == old)
        knownLine_ = replacement;
}

void Document::unlink(TextLine* line) {
    assert(line != sentinel && linkedInPlace(line) && lineCount > 0);
    // The line is neither destroyed nor subtracted from lineCount here.
    line->prev->next = line->next;
    line->next->prev = line->prev;
    forgetLineNumbers();
}

} // namespace scrib
