// The "Modified files" question before closing: the modified documents, and
// "Save all", "Forget" or "Cancel".
#pragma once

#include <QDialog>
#include <string>
#include <vector>

namespace scrib {

class ModifiedFilesDialog : public QDialog {
    Q_OBJECT
public:
    enum class Choice { SaveAll, Forget, Cancel };

    ModifiedFilesDialog(const std::vector<std::string>& names, QWidget* parent = nullptr);
    Choice choice() const { return choice_; }

private:
    Choice choice_ = Choice::Cancel;
};

} // namespace scrib
