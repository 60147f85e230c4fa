/*
 * Makes documents with the template's factories, owns them, and shows each one in a new child
 * frame. The document string is split on newlines into its parts.
 */
#include "yarn/framework/doc_template.h"

#include "yarn/framework/child_frame.h"
#include "yarn/framework/document.h"
#include "yarn/framework/mdi_frame.h"
#include "yarn/framework/messages.h"
#include "yarn/framework/view.h"

#include <QMdiArea>
#include <algorithm>

namespace yarn::fw {

DocTemplate::DocTemplate(std::string docString, MakeDocument makeDocument, MakeFrame makeFrame)
    : docString_(std::move(docString)), makeDocument_(std::move(makeDocument)),
      makeFrame_(std::move(makeFrame)) {}

DocTemplate::~DocTemplate() = default;

std::string DocTemplate::docString(DocString part) const {
    // Skips one newline for each part before the wanted one. For "T\nN", part DocName starts at 2;
    // the end search finds nothing, so substr takes "N". A string with too few parts gives an
    // empty result.
    std::size_t start = 0;
    for (int index = 0; index < static_cast<int>(part); ++index) {
        start = docString_.find('\n', start);
        if (start == std::string::npos)
            return {};
        ++start;
    }
    return docString_.substr(start, docString_.find('\n', start) - start);
}

Document* DocTemplate::openDocumentFile(MdiFrame& frame, const std::string& path) {
    documents_.push_back(makeDocument_());
    Document& document = *documents_.back();
    document.setDocTemplate(this);
    // The frame, with its view attached, exists before loading. A failed load is therefore undone
    // by deleting the frame. The untitled counter has still advanced by then.
    ChildFrame* child = makeFrame_(document);
    frame.mdiArea()->addSubWindow(child);
    // A new document gets its default title first, so that it may choose another.
    if (path.empty())
        document.setTitle(
            Format(Msg::UntitledDocument, docString(DocString::DocName), ++untitled_));
    const bool ready = path.empty() ? document.onNewDocument() : document.onOpenDocument(path);
    if (!ready) {
        delete child; // ends the document too
        return nullptr;
    }
    if (!path.empty())
        document.setPathName(path);
    child->view()->onInitialUpdate();
    child->updateTitle();
    child->show();
    frame.mdiArea()->setActiveSubWindow(child);
    child->view()->widget()->setFocus();
    return &document;
}

void DocTemplate::removeDocument(Document& document) {
    std::erase_if(documents_,
                  [&](const std::unique_ptr<Document>& d) { return d.get() == &document; });
}

} // namespace yarn::fw
