// "Change access rights": the project's users on the left, the archive's access
// list on the right. "&Add >>" copies the selected user unless the list already
// holds that name (whole names, any case); "<< &Erase" removes the selected
// entry; "Cha&nge" accepts the list.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;

namespace scrib {

class AccessRightsDialog : public QDialog {
    Q_OBJECT
public:
    AccessRightsDialog(const std::string& module, const std::vector<std::string>& users,
                       const std::vector<std::string>& accessList, QWidget* parent = nullptr);

    std::vector<std::string> accessList() const;

    QListWidget* usersList() const { return users_; }
    QListWidget* accessListWidget() const { return access_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* eraseButton() const { return erase_; }
    QPushButton* changeButton() const { return change_; }

private:
    void addSelectedUser();

    QListWidget* users_ = nullptr;
    QListWidget* access_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* erase_ = nullptr;
    QPushButton* change_ = nullptr;
};

} // namespace scrib
