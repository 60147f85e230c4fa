/*
 * Builds the linker page from a Project and writes it back when apply() is called. The output type
 * is a set of radio buttons, each paired with its type bit in types_. Toggling them re-enables the
 * fields that type uses. apply() swaps the chosen type into compilerFlags before the options group
 * sets its own bits. It places bare output names in the make directory, gives a DLL the .dll
 * extension, and makes a non-empty output the debugger's program.
 */
#include "project/ui/config/linker_page.h"

#include "project/project_paths.h"
#include "project/settings/settings.h"
#include "project/settings/value_formats.h"
#include "project/ui/qt_text.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace scrib {

namespace {

namespace F = CompilerFlags;

constexpr const char* kConsoleLibrary = "txtconio.lib";

// Commas and semicolons become spaces, and the words from SplitWords are then joined with single
// spaces. For example, "a.lib,b.lib;c.lib" is stored as "a.lib b.lib c.lib".
std::string librariesForStore(const QString& text) {
    std::string libraries = ansiText(text);
    for (char& c : libraries)
        if (c == ',' || c == ';')
            c = ' ';
    std::string joined;
    for (const std::string& word : SplitWords(libraries))
        joined += (joined.empty() ? "" : " ") + word;
    return joined;
}

// The -1 also drops the dot, so "out.exe" becomes "out.dll", and "out" with no extension becomes
// "out.dll".
std::string withDllExtension(const std::string& name) {
    const std::string_view extension = ExtensionOf(name);
    return (extension.empty() ? name : name.substr(0, name.size() - extension.size() - 1)) + ".dll";
}

} // namespace

LinkerPage::LinkerPage(Project& project, IdeSettings& settings, bool newProject, QWidget* parent)
    : ConfigurationPage(parent), project_(project), settings_(settings) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    std::string libraries = project.libraries;
    // The find keeps a second copy out when the library is already listed.
    if (newProject && libraries.find(kConsoleLibrary) == std::string::npos &&
        IsFile(ideState().compilerRoot + "/lib/" + kConsoleLibrary))
        libraries += std::string(" ") + kConsoleLibrary;
    libraries_ = new QLineEdit(qtText(libraries));
    output_ = new QLineEdit(qtPath(project.outputName));
    form->addRow(tr("Additional libraries"), libraries_);
    form->addRow(tr("Output file name"), output_);
    layout->addLayout(form);

    const std::int32_t flags = project.compilerFlags;
    layout->addWidget(options_.makeGroup(
        {
            {F::NoDebugInfoLinked, tr("Do not include the debug information")},
            {F::MapFile, tr("Generate a map file")},
            {F::NoUnderscores, tr("Do not include underscores in dll exports")},
        },
        flags));

    auto* types = new QGroupBox(tr("Type of output"));
    auto* typesLayout = new QVBoxLayout(types);
    const std::pair<std::int32_t, QString> typeLabels[] = {
        {F::WindowsApplication, tr("Windows appl")},
        {F::ConsoleApplication, tr("Console appl.")},
        {F::DynamicLibrary, tr("DLL")},
        {F::StaticLibrary, tr("Static library")},
    };
    const std::int32_t type = flags & F::ProjectTypeMask;
    for (const auto& [bit, label] : typeLabels) {
        auto* button = new QRadioButton(label);
        // A project with no type bit shows as a Windows application.
        button->setChecked(type == bit || (bit == F::WindowsApplication && !type));
        typesLayout->addWidget(button);
        types_.emplace_back(bit, button);
        // toggled fires for both the button turning off and the one turning on. That is harmless
        // because enableForType only reads the current state.
        connect(button, &QRadioButton::toggled, this, &LinkerPage::enableForType);
    }
    auto* entryForm = new QFormLayout;
    entry_ = new QLineEdit(qtText(project.dllEntry.empty() ? "LibMain" : project.dllEntry));
    entryForm->addRow(tr("Entry point name (for dlls)"), entry_);
    typesLayout->addLayout(entryForm);
    layout->addWidget(types);

    auto* argumentsForm = new QFormLayout;
    arguments_ = new QLineEdit(qtText(project.linkerArgs));
    argumentsForm->addRow(tr("Additional command line arguments"), arguments_);
    layout->addLayout(argumentsForm);
    layout->addStretch();
    // Called once here so the initial type's fields are enabled correctly before any toggle.
    enableForType();
}

QRadioButton* LinkerPage::typeButton(std::int32_t type) const {
    for (const auto& [known, button] : types_)
        if (known == type)
            return button;
    return nullptr;
}

std::int32_t LinkerPage::chosenType() const {
    for (const auto& [bit, button] : types_)
        if (button->isChecked())
            return bit;
    return F::WindowsApplication;
}

// A librarian has no libraries, map file nor debug options; only a DLL has an entry.
void LinkerPage::enableForType() {
    const bool library = chosenType() == F::StaticLibrary;
    libraries_->setEnabled(!library);
    optionBox(F::MapFile)->setEnabled(!library);
    optionBox(F::NoDebugInfoLinked)->setEnabled(!library);
    entry_->setEnabled(chosenType() == F::DynamicLibrary);
}

bool LinkerPage::apply() {
    const std::int32_t type = chosenType();
    // The chosen type replaces every bit under ProjectTypeMask.
    std::int32_t flags = (project_.compilerFlags & ~F::ProjectTypeMask) | type;
    flags = options_.applyTo(flags);

    // A bare name goes to the make directory.
    const auto placed = [this](std::string name) {
        // Only names without '/' are placed in the make directory. For example, "app.exe" with
        // makeDir "build" becomes JoinPath("build", "app.exe"), while "bin/app.exe" stays as it
        // is.
        if (!name.empty() && name.find('/') == std::string::npos && project_.make &&
            !project_.make->makeDir.empty())
            return JoinPath(project_.make->makeDir, name);
        return name;
    };
    std::string output = placed(localPath(output_->text().trimmed()));
    // The stored entry is kept unless the type is DLL and a non-empty name was typed, so a blank
    // field never clears it.
    std::string entry = project_.dllEntry;
    if (type == F::DynamicLibrary) {
        const std::string typed = ansiText(entry_->text().trimmed());
        if (!typed.empty())
            entry = typed;
        if (!output.empty())
            output = withDllExtension(output);
    }
    const std::string libraries = librariesForStore(libraries_->text());
    const std::string arguments = ansiText(arguments_->text().trimmed());

    // The old name is placed the same way before comparing, so a bare stored name and its
    // make-directory form count as equal.
    if (flags != project_.compilerFlags || output != placed(project_.outputName) ||
        entry != project_.dllEntry || libraries != project_.libraries ||
        arguments != project_.linkerArgs)
        project_.settingsChanged = true;
    project_.compilerFlags = flags;
    project_.outputName = output;
    project_.dllEntry = entry;
    project_.libraries = libraries;
    project_.linkerArgs = arguments;
    // In forIde, this page is applied after the debugger page, so this output replaces the program
    // stored there.
    if (!output.empty())
        settings_.debuggerExeName = output;
    return true;
}

} // namespace scrib
