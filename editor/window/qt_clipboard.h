// The desktop's clipboard as the editor sees it: single-byte text with LF line
// breaks; CRs coming in are dropped.
#pragma once

#include "editor/text/editor_host.h"

namespace scrib {

class QtClipboard : public Clipboard {
public:
    std::optional<std::string> text() override;
    void setText(std::string_view text) override;
};

} // namespace scrib
