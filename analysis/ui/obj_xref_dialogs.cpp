/*
 * Two dialogs drive the object cross reference. ModuleChoiceDialog lists the object and archive
 * files of a directory, lets the user move some of them into a second list as full paths, and
 * refuses OK while that list is empty; files() then gives the result. ObjXrefDialog reads those
 * files into moduleList_ and cross-references them once. It then shows one module at a time,
 * picked in a combo box, and fills info_ from a chosen public, a chosen extern or Find. It can
 * open one ObjXrefGraph over the same module list.
 */
#include "analysis/ui/obj_xref_dialogs.h"

#include "analysis/analysis_messages.h"
#include "analysis/ui/obj_xref_graph.h"
#include "base/ascii_case.h"
#include "base/base_messages.h"
#include "platform/qt/codepage.h"
#include "platform/ui_services.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

namespace scrib {

namespace {

QString text(MessageId id) {
    return platform::fromAnsi(MessageText(id));
}

// Matches the extension without regard to case, so "MAIN.OBJ" and "util.A" both count; a file with
// no extension gives an empty string and is left out.
bool isObjectFile(const std::filesystem::path& path) {
    std::string extension = AsciiLowerCase(path.extension().string());
    return extension == ".obj" || extension == ".o" || extension == ".lib" || extension == ".a";
}

// Puts the caption in grid cell (row, column) and the new list right under it at row + 1, so each
// titled list takes two grid rows.
QListWidget* titledList(QGridLayout* grid, MessageId title, int row, int column, QWidget* parent) {
    auto* list = new QListWidget(parent);
    grid->addWidget(new QLabel(text(title), parent), row, column);
    grid->addWidget(list, row + 1, column);
    return list;
}

} // namespace

// --- the choice of modules ---------------------------------------------------------

ModuleChoiceDialog::ModuleChoiceDialog(const std::string& directory, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ObjModuleChoice"));
    setWindowTitle(text(Msg::ObjChooseTitle));
    auto* grid = new QGridLayout;
    // The objects go in column 0 and the chosen files in column 2, with the button column placed
    // between them in column 1, on the lists' row.
    objects_ = titledList(grid, Msg::ObjObjs, 0, 0, this);
    selected_ = titledList(grid, Msg::ObjSelected, 0, 2, this);
    objects_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    selected_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* middle = new QVBoxLayout;
    auto* add = new QPushButton(text(Msg::ObjAdd), this);
    auto* eliminate = new QPushButton(text(Msg::ObjEliminate), this);
    auto* browse = new QPushButton(text(Msg::ObjBrowseDir), this);
    middle->addWidget(add);
    middle->addWidget(eliminate);
    middle->addStretch();
    middle->addWidget(browse);
    grid->addLayout(middle, 1, 1);
    connect(add, &QPushButton::clicked, this, &ModuleChoiceDialog::addCurrent);
    // The double-clicked item is selected by then, so addCurrent adds it together with any other
    // selected items.
    connect(objects_, &QListWidget::itemDoubleClicked, this, &ModuleChoiceDialog::addCurrent);
    // Deleting a QListWidgetItem takes it out of its list, so this removes every selected chosen
    // file.
    connect(eliminate, &QPushButton::clicked, this,
            [this] { qDeleteAll(selected_->selectedItems()); });
    connect(browse, &QPushButton::clicked, this, [this] {
        // A typed path wins over the shown one whenever the user entered one; a cancelled dialog
        // changes nothing.
        if (auto chosen = platform::ui().directoryDialog(MessageText(Msg::ObjTitle), directory_))
            setDirectory(chosen->typed.empty() ? chosen->shown : chosen->typed);
    });
    directoryLabel_ = new QLabel(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(directoryLabel_);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    // Runs last because setDirectory writes to directoryLabel_ and objects_, which must exist by
    // then.
    setDirectory(directory);
}

void ModuleChoiceDialog::setDirectory(const std::string& directory) {
    directory_ = directory;
    directoryLabel_->setText(platform::fromAnsi(directory));
    // Only the file list is rebuilt; files chosen from earlier directories stay in selected_ with
    // their full paths.
    objects_->clear();
    std::vector<std::string> names;
    std::error_code error;
    // The error_code overloads keep a missing or unreadable directory from throwing: the loop
    // stops at the first error and lists whatever was found up to then.
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error))
        if (it->is_regular_file(error) && isObjectFile(it->path()))
            names.push_back(it->path().filename().string());
    // Plain std::string order, so it is case-sensitive: "Zeta.obj" comes before "alpha.obj".
    std::ranges::sort(names);
    for (const std::string& name : names)
        objects_->addItem(platform::fromAnsi(name));
}

void ModuleChoiceDialog::addCurrent() {
    for (QListWidgetItem* item : objects_->selectedItems()) {
        // Joins the current directory and the listed name into a full path, converting through the
        // ANSI code page in both directions.
        const QString path = platform::fromAnsi(
            (std::filesystem::path(directory_) / platform::toAnsi(item->text())).string());
        // An exact match skips a file already chosen, so choosing it again never makes a
        // duplicate.
        if (selected_->findItems(path, Qt::MatchExactly).isEmpty())
            selected_->addItem(path);
    }
}

std::vector<std::string> ModuleChoiceDialog::files() const {
    std::vector<std::string> files;
    // Row order of the chosen list, which is the order of adding, converted back to ANSI.
    for (int row = 0; row < selected_->count(); ++row)
        files.push_back(platform::toAnsi(selected_->item(row)->text()));
    return files;
}

void ModuleChoiceDialog::accept() {
    // With nothing chosen an error box is shown and the dialog stays open.
    if (selected_->count() == 0) {
        platform::ui().showError(MessageText(Msg::ErrorTitle),
                                 MessageText(Msg::ObjNoFilesSelected));
        return;
    }
    QDialog::accept();
}

// --- the cross reference -------------------------------------------------------------

ObjXrefDialog::ObjXrefDialog(const std::vector<std::string>& files, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ObjXref"));
    setWindowTitle(text(Msg::ObjTitle));
    // The dialog is deleted on close, and its child graph with it.
    setAttribute(Qt::WA_DeleteOnClose);
    for (const std::string& file : files) {
        std::string error;
        // A file that cannot be read is reported by name and skipped; the remaining files are
        // still read into the same list.
        if (!ReadObjModules(file, moduleList_, error))
            platform::ui().showError(MessageText(Msg::ErrorTitle),
                                     MessageFormat(Msg::ObjUnrecognizedFile, file));
    }
    // Runs once over all modules read, before any list shows their relations or unreferenced
    // flags.
    CrossReference(moduleList_);

    modules_ = new QComboBox(this);
    // The combo index equals the moduleList_ index, which showModule, showPublic and showExtern
    // rely on; only the file name is shown.
    for (const ObjModule& module : moduleList_)
        modules_->addItem(
            platform::fromAnsi(std::filesystem::path(module.file).filename().string()));
    figures_ = new QLabel(this);
    totals_ = new QLabel(this);
    info_ = new QLabel(this);
    info_->setObjectName(QStringLiteral("info"));
    info_->setWordWrap(true);
    // Sums every section of every module by its kind; the casts index by SectionKind, so each kind
    // has to map into one of these four slots.
    long totals[4] = {};
    for (const ObjModule& module : moduleList_)
        for (const ObjSection& section : module.sections)
            totals[static_cast<int>(KindOfSection(section.name))] += section.size;
    totals_->setText(platform::fromAnsi(MessageFormat(
        Msg::ObjTotals, totals[static_cast<int>(SectionKind::Data)],
        totals[static_cast<int>(SectionKind::Bss)], totals[static_cast<int>(SectionKind::Code)],
        totals[static_cast<int>(SectionKind::Other)])));

    // Captions go in rows 0 and 2 and lists in rows 1 and 3: publics and externs on top, sections
    // and unreferenced publics below.
    auto* grid = new QGridLayout;
    publics_ = titledList(grid, Msg::ObjPublic, 0, 0, this);
    externs_ = titledList(grid, Msg::ObjExtern, 0, 1, this);
    sections_ = titledList(grid, Msg::ObjSections, 2, 0, this);
    unreferenced_ = titledList(grid, Msg::ObjUnreferenced, 2, 1, this);
    auto* top = new QHBoxLayout;
    auto* moduleColumn = new QVBoxLayout;
    moduleColumn->addWidget(new QLabel(text(Msg::ObjModules), this));
    moduleColumn->addWidget(modules_);
    moduleColumn->addWidget(figures_);
    top->addLayout(moduleColumn);
    top->addWidget(totals_);
    auto* findButton = new QPushButton(text(Msg::ObjFind), this);
    auto* closeButton = new QPushButton(text(Msg::ObjClose), this);
    plot_ = new QPushButton(text(Msg::ObjPlot), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(findButton);
    buttons->addWidget(plot_);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grid);
    layout->addWidget(info_);
    layout->addLayout(buttons);

    // Connected after the combo box was filled, so the change to index 0 made while adding items
    // called nothing; the showModule(0) at the end makes up for that.
    connect(modules_, &QComboBox::currentIndexChanged, this, &ObjXrefDialog::showModule);
    connect(publics_, &QListWidget::currentRowChanged, this, &ObjXrefDialog::showPublic);
    connect(externs_, &QListWidget::currentRowChanged, this, &ObjXrefDialog::showExtern);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    // files is captured by value so the title's directory can be worked out at click time: the
    // first file's parent, or empty with no files.
    connect(plot_, &QPushButton::clicked, this, [this, files] {
        const std::string directory =
            files.empty() ? std::string()
                          : std::filesystem::path(files.front()).parent_path().string();
        // The graph is a child window holding moduleList_ by reference; graph_ is a QPointer, so
        // it goes null once the graph, deleted on close, is gone.
        graph_ = new ObjXrefGraph(moduleList_, directory, this);
        graph_->show();
        // Hiding the button keeps a second graph from being opened; nothing here shows it again.
        plot_->hide();
    });
    connect(findButton, &QPushButton::clicked, this, [this] {
        // Cancel or an empty name does nothing.
        if (auto name = platform::ui().promptText(MessageText(Msg::ObjFindTitle),
                                                  MessageText(Msg::ObjSymbolName), {}))
            if (!name->empty())
                find(*name);
    });
    // With no modules this only clears the lists, since index 0 fails the range check.
    showModule(0);
}

void ObjXrefDialog::showModule(int index) {
    // The lists are cleared before the range check, so an out-of-range index leaves them empty
    // while figures_ and info_ keep their old text.
    for (QListWidget* list : {publics_, externs_, sections_, unreferenced_})
        list->clear();
    if (index < 0 || index >= static_cast<int>(moduleList_.size()))
        return;
    const ObjModule& module = moduleList_[static_cast<std::size_t>(index)];
    // The whole figures message is lower-cased, module name included.
    figures_->setText(platform::fromAnsi(AsciiLowerCase(MessageFormat(
        Msg::ObjModuleFigures, module.name, static_cast<long>(module.size(SectionKind::Code)),
        static_cast<long>(module.size(SectionKind::Data)),
        static_cast<long>(module.size(SectionKind::Bss))))));
    for (const ObjSymbol& symbol : module.publics) {
        publics_->addItem(platform::fromAnsi(symbol.name));
        // A public that CrossReference flagged unreferenced is listed twice: among the publics and
        // in the unreferenced list.
        if (symbol.flags & obj_flags::Unreferenced)
            unreferenced_->addItem(platform::fromAnsi(symbol.name));
    }
    for (const ObjSymbol& symbol : module.externs)
        externs_->addItem(platform::fromAnsi(symbol.name));
    for (const ObjSection& section : module.sections)
        sections_->addItem(platform::fromAnsi(section.name + "\t" + std::to_string(section.size)));
    info_->setText(platform::fromAnsi(MessageFormat(
        Msg::ObjSymbolCount, static_cast<int>(module.publics.size() + module.externs.size()))));
}

void ObjXrefDialog::showPublic(int row) {
    const int index = modules_->currentIndex();
    // A row of -1 arrives when the list has no current row, as while showModule clears it; the
    // combo index check covers an empty module list.
    if (row < 0 || index < 0)
        return;
    const ObjSymbol& symbol =
        moduleList_[static_cast<std::size_t>(index)].publics[static_cast<std::size_t>(row)];
    std::string shown(MessageText(Msg::ObjUsedIn));
    const SymbolUse use = FindSymbol(moduleList_, symbol.name);
    // With no user module the "used in" lead-in is replaced by the not-used text; otherwise each
    // user's name follows, each with a trailing space.
    if (use.usedIn.empty())
        shown = std::string(MessageText(Msg::ObjNotUsed));
    for (std::size_t j : use.usedIn)
        shown += moduleList_[j].name + " ";
    // Lower-casing comes before the size is added, so only the size text keeps its case.
    shown = AsciiLowerCase(shown);
    // A size of zero adds nothing.
    if (symbol.size)
        shown += MessageFormat(Msg::ObjSize, static_cast<int>(symbol.size));
    info_->setText(platform::fromAnsi(shown));
}

void ObjXrefDialog::showExtern(int row) {
    const int index = modules_->currentIndex();
    if (row < 0 || index < 0)
        return;
    const ObjSymbol& symbol =
        moduleList_[static_cast<std::size_t>(index)].externs[static_cast<std::size_t>(row)];
    const SymbolUse use = FindSymbol(moduleList_, symbol.name);
    // Without a defining module only the extern caption is shown; otherwise the first definer is
    // named.
    info_->setText(platform::fromAnsi(
        use.definedIn.empty() ? std::string(MessageText(Msg::ObjExtern))
                              : MessageFormat(Msg::ObjDefinedIn, symbol.name,
                                              moduleList_[use.definedIn.front()].name)));
}

void ObjXrefDialog::find(std::string name) {
    // Adds the leading underscore: "main" is looked up as "_main", while "_main" stays as it is.
    if (!name.starts_with('_'))
        name = "_" + name;
    const SymbolUse use = FindSymbol(moduleList_, name);
    std::string shown;
    // The defined-in part appears only when some module defines the symbol; the used-in part
    // always appears, possibly with no names after it.
    if (!use.definedIn.empty())
        shown += MessageFormat(Msg::ObjFoundDefinedIn, moduleList_[use.definedIn.front()].name);
    shown += MessageText(Msg::ObjFoundUsedIn);
    for (std::size_t j : use.usedIn)
        shown += moduleList_[j].name + " ";
    info_->setText(platform::fromAnsi(AsciiLowerCase(shown)));
}

} // namespace scrib
