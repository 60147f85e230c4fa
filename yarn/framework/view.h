// A view of a document: the window that shows it inside a child frame. Views
// receive commands before their document and frame do.
#pragma once

#include "yarn/framework/command_target.h"

class QWidget;

namespace yarn::fw {

class Document;

class View : public CommandTarget {
public:
    ~View() override;

    Document* document() const { return document_; }
    // Joins the document's views; detach() leaves them.
    void attach(Document& document);
    void detach();

    virtual QWidget* widget() = 0;
    // After the document is loaded or made new, before the window shows.
    virtual void onInitialUpdate() {}

private:
    Document* document_ = nullptr;
};

} // namespace yarn::fw
