// An Eiffel (or other text) source file: its bytes as they are, no header,
// read and written through its first view's control.
#pragma once

#include "yarn/framework/document.h"

namespace yarn {

class CLEditView;

class CYarnDoc : public fw::Document {
public:
    bool onNewDocument() override;
    bool onSaveDocument(const std::string& path) override;

protected:
    bool serializeLoad(std::string bytes) override;
    std::string serializeStore() override;

private:
    CLEditView& firstView() const;
};

} // namespace yarn
