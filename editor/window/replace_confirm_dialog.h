// The "Replace" question for one match: Yes, No, All or Cancel. It is placed
// where it does not hide the match.
#pragma once

#include "editor/search/replace.h"

#include <QDialog>

namespace scrib {

class ReplaceConfirmDialog : public QDialog {
    Q_OBJECT
public:
    // `match` is the match's rectangle in global coordinates; `window` the editor window.
    ReplaceConfirmDialog(const QRect& match, QWidget* window);
    ReplaceAnswer answer() const { return answer_; }

private:
    ReplaceAnswer answer_ = ReplaceAnswer::Cancel;
};

} // namespace scrib
