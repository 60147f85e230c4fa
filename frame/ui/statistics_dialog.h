// The Statistics report: one row per open document in a fixed font.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

namespace scrib {

class StatisticsDialog : public QDialog {
    Q_OBJECT
public:
    StatisticsDialog(const std::string& title, const std::vector<std::string>& rows,
                     QWidget* parent = nullptr);
};

} // namespace scrib
