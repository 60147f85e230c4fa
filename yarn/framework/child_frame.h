// The MDI child window of one view of a document. Commands go to its view,
// then to the document, then to the frame itself. Closing the last window of
// a modified document asks whether to save it first; the document ends with
// its last window.
#pragma once

#include "yarn/framework/command_target.h"

#include <QMdiSubWindow>

namespace yarn::fw {

class Document;
class View;

class ChildFrame : public QMdiSubWindow, public CommandTarget {
    Q_OBJECT
public:
    ChildFrame(Document& document, View& view);
    ~ChildFrame() override;

    Document* document() const { return document_; }
    View* view() const { return view_; }

    // The window's title from its document: its title, " *" while modified.
    void updateTitle();
    // Closes without asking about the document.
    void closeWithoutAsking();

    bool onCommand(int id) override;
    bool onUpdateCommand(int id, CommandState& state) override;

protected:
    // The frame's own commands, after the view's and the document's.
    virtual bool frameCommand(int) { return false; }
    virtual bool frameUpdate(int, CommandState&) { return false; }
    void closeEvent(QCloseEvent* event) override;

private:
    Document* document_;
    View* view_;
    bool asking_ = true;
};

// The child frame that shows a view, if any.
ChildFrame* FrameOf(View& view);

} // namespace yarn::fw
