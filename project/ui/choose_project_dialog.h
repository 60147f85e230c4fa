// "Open a project": the list of the projects, the current one selected. Erase
// and Export show it under their own titles.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QListWidget;

namespace scrib {

class ChooseProjectDialog : public QDialog {
    Q_OBJECT
public:
    ChooseProjectDialog(const QString& title, const std::vector<std::string>& names,
                        const std::string& current, QWidget* parent = nullptr);

    std::string chosen() const;
    QListWidget* list() const { return list_; }

private:
    QListWidget* list_ = nullptr;
};

} // namespace scrib
