/*
 * Edits a NewProjectDefinition passed by reference; the fields start from its values and are
 * written back only when Create is pressed. checkName vets each edit of the name as it is typed,
 * and any change to the path rewrites the output directory. create() hands the filled definition
 * and the Project record to AcceptNewProjectDefinition and closes only if that accepts. A refusal
 * leaves the dialog open, with the definition already overwritten.
 */
#include "project/ui/new_project_dialog.h"

#include "base/report.h"
#include "project/new_project.h"
#include "project/project_messages.h"
#include "project/ui/qt_text.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace scrib {

NewProjectDialog::NewProjectDialog(NewProjectDefinition& definition, Project& record,
                                   QWidget* parent)
    : QDialog(parent), definition_(definition), record_(record) {
    setWindowTitle(qtText(Msg::NewProjectTitle));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    name_ = new QLineEdit(qtText(definition.name));
    path_ = new QLineEdit(qtPath(definition.path));
    output_ = new QLineEdit(qtPath(definition.outputDirectory));
    browse_ = new QPushButton(tr("Browse"));
    grid->addWidget(new QLabel(tr("Name of the project")), 0, 0);
    grid->addWidget(name_, 0, 1);
    grid->addWidget(new QLabel(tr("(Without path)")), 0, 2);
    grid->addWidget(new QLabel(tr("Path")), 1, 0);
    grid->addWidget(path_, 1, 1);
    grid->addWidget(browse_, 1, 2);
    grid->addWidget(new QLabel(tr("Working directory:")), 2, 1);
    grid->addWidget(new QLabel(tr("Output directory")), 3, 0);
    grid->addWidget(output_, 3, 1);
    grid->addWidget(new QLabel(tr("Objects and executables")), 3, 2);
    layout->addLayout(grid);

    versioning_ = new QCheckBox(tr("Use versioning system"));
    versioning_->setChecked(definition.useCms);
    layout->addWidget(versioning_);
    auto* users = new QGroupBox(tr("Users"));
    auto* usersLayout = new QHBoxLayout(users);
    singleUser_ = new QRadioButton(tr("Single user"));
    multiUser_ = new QRadioButton(tr("Multi user"));
    (definition.multiUser ? multiUser_ : singleUser_)->setChecked(true);
    usersLayout->addWidget(singleUser_);
    usersLayout->addWidget(multiUser_);
    layout->addWidget(users);

    auto* types = new QGroupBox(tr("Type of project"));
    auto* typesLayout = new QVBoxLayout(types);
    // Each type button keeps its flag value, so that create() and typeButton() can map a button
    // back to its type. If definition.type matches none of them, no type button starts checked.
    const std::pair<std::int32_t, QString> typeLabels[] = {
        {CompilerFlags::WindowsApplication, tr("Windows executable")},
        {CompilerFlags::ConsoleApplication, tr("Console Application")},
        {CompilerFlags::DynamicLibrary, tr("Dynamic Link Library (dll)")},
        {CompilerFlags::StaticLibrary, tr("Static Library (lib)")},
    };
    for (const auto& [type, label] : typeLabels) {
        auto* button = new QRadioButton(label);
        button->setChecked(type == definition.type);
        typesLayout->addWidget(button);
        types_.emplace_back(type, button);
    }
    layout->addWidget(types);

    auto* buttons = new QDialogButtonBox;
    create_ = buttons->addButton(tr("&Create"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(buttons);

    // textEdited fires only on edits by the user, so the clear and setText corrections that
    // checkName makes do not run the check again.
    connect(name_, &QLineEdit::textEdited, this, &NewProjectDialog::checkName);
    // textChanged also fires for a path set by browse(). Any change to the path replaces the
    // output directory with the path plus "/mox", and an empty path empties it, so a hand-edited
    // output directory is lost.
    connect(path_, &QLineEdit::textChanged, this, [this](const QString& path) {
        output_->setText(path.isEmpty() ? QString() : path + QStringLiteral("/mox"));
    });
    connect(browse_, &QPushButton::clicked, this, &NewProjectDialog::browse);
    connect(buttons, &QDialogButtonBox::accepted, this, &NewProjectDialog::create);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QRadioButton* NewProjectDialog::typeButton(std::int32_t type) const {
    for (const auto& [known, button] : types_)
        if (known == type)
            return button;
    return nullptr;
}

void NewProjectDialog::checkName(const QString& text) {
    const std::string name = ansiText(text);
    // Only the three listed messages change the field; any other result of CheckNewProjectName
    // leaves the text as typed.
    switch (CheckNewProjectName(name).number()) {
    case Msg::ProjectAlreadyDefined:
        ReportError(MessageFormat(Msg::ProjectAlreadyDefined, name));
        name_->clear();
        break;
    case Msg::NoSpacesInName:
        ReportMessage(Msg::NoSpacesInName);
        // For example, "my app" becomes "myapp".
        name_->setText(QString(text).remove(QLatin1Char(' ')));
        break;
    case Msg::InvalidProjectName:
        ReportError(MessageFormat(Msg::InvalidProjectName, name));
        // Only backslashes are removed here, whatever else made the name invalid.
        name_->setText(QString(text).remove(QLatin1Char('\\')));
        break;
    default:
        break;
    }
}

void NewProjectDialog::browse() {
    std::string directory;
    // The path field changes only when ChooseDirectory reports success.
    if (ChooseDirectory({}, directory))
        path_->setText(qtPath(directory));
}

void NewProjectDialog::create() {
    definition_.name = ansiText(name_->text());
    definition_.path = localPath(path_->text());
    definition_.outputDirectory = localPath(output_->text());
    definition_.useCms = versioning_->isChecked();
    definition_.multiUser = multiUser_->isChecked();
    // The type is reset first, so it stays 0 when no type button is checked.
    definition_.type = 0;
    for (const auto& [type, button] : types_)
        if (button->isChecked())
            definition_.type = type;
    if (AcceptNewProjectDefinition(definition_, record_))
        accept();
}

} // namespace scrib
