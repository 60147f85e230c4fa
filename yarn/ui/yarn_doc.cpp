/*
 * CYarnDoc holds no text of its own: new, save, load and store each go through its first view's
 * edit control, whose bytes are the file.
 */
#include "yarn/ui/yarn_doc.h"

#include "yarn/ui/ledit_view.h"

#include <cassert>

namespace yarn {

CLEditView& CYarnDoc::firstView() const {
    assert(!views().empty());
    // The assert only catches an empty view list in debug builds, and a first view that is not a
    // CLEditView makes this reference cast throw std::bad_cast.
    return dynamic_cast<CLEditView&>(*views().front());
}

bool CYarnDoc::onNewDocument() {
    if (!fw::Document::onNewDocument())
        return false;
    firstView().clearForNewDocument();
    setModifiedFlag(false);
    return true;
}

bool CYarnDoc::onSaveDocument(const std::string& path) {
    if (!fw::Document::onSaveDocument(path))
        return false;
    firstView().clearState();
    return true;
}

bool CYarnDoc::serializeLoad(std::string bytes) {
    firstView().serializeRawLoad(std::move(bytes));
    return true;
}

std::string CYarnDoc::serializeStore() {
    return firstView().serializeRawStore();
}

} // namespace yarn
