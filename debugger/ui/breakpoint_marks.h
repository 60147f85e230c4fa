// The saved breakpoints of the project (a file and a line each) bound to the
// lines of the open documents: a line that carries one has the breakpoint flag,
// so the mark moves with the line when lines are inserted or deleted above it,
// and the saved line numbers are read back from the flags (`update`). Joining
// two lines drops the breakpoints of both.
//
// Joins the editor's observers for its life. A document that is loaded gets
// the marks of its saved breakpoints; one that is cleared or closed gives its
// current lines back to the list first. An edit of a document's line list only
// notes the document: `update` (asked for through `changed`, run soon after)
// reads its flags, so an edit costs nothing more than the note.
#pragma once

#include "editor/text/line_observer.h"
#include "project/saved_breakpoint.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace scrib {

class Editor;

class BreakpointMarks : public LineObserver {
public:
    using SavedList = std::function<std::vector<SavedBreakpoint>&()>;
    using OpenDocuments = std::function<std::vector<Document*>()>;

    // `list` gives the list in use now (the project's, or the IDE's own);
    // `changed` is called once after edits noted a document, and asks for an
    // `update` soon.
    BreakpointMarks(Editor& editor, SavedList list, OpenDocuments documents,
                    std::function<void()> changed);
    ~BreakpointMarks() override;
    BreakpointMarks(const BreakpointMarks&) = delete;
    BreakpointMarks& operator=(const BreakpointMarks&) = delete;

    // Sets or removes the saved breakpoint at line `line` (from 1) of an open
    // document; true when one is there afterwards.
    bool toggle(Document& document, int line);
    // A breakpoint at that line: marked and saved unless it is already.
    void add(Document& document, int line);
    // The saved breakpoint at that line of `file` is gone, and so is its mark
    // when `document` (the file's open document, or null) shows it.
    void remove(const std::string& file, int line, Document* document);

    // Reads the lines of the noted documents back into the list.
    void update();
    // The list in use is another one (a project was opened or closed): every
    // open document shows the marks of that list and no others. Edits not yet
    // read back belonged to the former list and are not carried over.
    void markAll();

    // Whether a saved name and a document's name are the same file.
    static bool SameFile(const std::string& saved, const std::string& name);

    // LineObserver
    void lineSplit(Document& document, TextLine*, TextLine*, int, int) override;
    void linesJoined(Document& document, TextLine* first, TextLine* second, TextLine* joined, int,
                     int) override;
    void lineInserted(Document& document, TextLine*, int) override;
    void lineDeleted(Document& document, TextLine*, int) override;
    void textCleared(Document& document) override;
    void textLoaded(Document& document) override;

private:
    void note(Document& document);
    void mark(Document& document);
    void readBack(Document& document);

    Editor& editor_;
    SavedList list_;
    OpenDocuments documents_;
    std::function<void()> changed_;
    std::set<Document*> noted_;
    // Documents whose flags stand for their saved breakpoints: marked since
    // they were loaded. Only these are read back.
    std::set<Document*> bound_;
};

} // namespace scrib
