// The Obj Xref windows: the choice of the object files (objects and archives
// of a directory) and the modeless cross-reference dialog over them (modules,
// their figures, publics, externs, sections and unreferenced publics, where a
// symbol is defined and used, the totals).
#pragma once

#include "analysis/objxref/obj_xref.h"

#include <QDialog>
#include <QPointer>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace scrib {

class ModuleChoiceDialog : public QDialog {
    Q_OBJECT
public:
    ModuleChoiceDialog(const std::string& directory, QWidget* parent = nullptr);
    // Lists the object files of `directory` in "Objs".
    void setDirectory(const std::string& directory);
    void accept() override; // refused, with its message, while nothing is selected

    QListWidget* objects() const { return objects_; }
    QListWidget* selected() const { return selected_; }
    void addCurrent();
    // The chosen files, full paths, in the order chosen.
    std::vector<std::string> files() const;

private:
    std::string directory_;
    QLabel* directoryLabel_ = nullptr;
    QListWidget* objects_ = nullptr;
    QListWidget* selected_ = nullptr;
};

class ObjXrefDialog : public QDialog {
    Q_OBJECT
public:
    // Reads the files (one reported in an error box is left out) and shows the
    // first module.
    ObjXrefDialog(const std::vector<std::string>& files, QWidget* parent = nullptr);
    // The graph of the modules ("&Plot"), none before it is opened.
    QWidget* graph() const { return graph_; }

    QComboBox* modules() const { return modules_; }
    QListWidget* publics() const { return publics_; }
    QListWidget* externs() const { return externs_; }
    QListWidget* sections() const { return sections_; }
    QListWidget* unreferenced() const { return unreferenced_; }
    QLabel* info() const { return info_; }
    QLabel* totals() const { return totals_; }
    QPushButton* plotButton() const { return plot_; }
    void showModule(int index);
    // "Find": where a symbol (with "_" put before a name without one) is defined and used.
    void find(std::string name);

private:
    void showPublic(int row);
    void showExtern(int row);

    std::vector<ObjModule> moduleList_;
    QComboBox* modules_ = nullptr;
    QLabel* figures_ = nullptr;
    QLabel* totals_ = nullptr;
    QLabel* info_ = nullptr;
    QListWidget* publics_ = nullptr;
    QListWidget* externs_ = nullptr;
    QListWidget* sections_ = nullptr;
    QListWidget* unreferenced_ = nullptr;
    QPushButton* plot_ = nullptr;
    QPointer<QWidget> graph_;
};

} // namespace scrib
