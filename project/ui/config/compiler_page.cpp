/*
 * Builds the compiler page of a configuration sheet from a Project and writes it back when apply()
 * is called. The constructor fills the text fields, a FlagOptions group, the debugging check
 * boxes, the warning radio buttons and the alignment combo from project.compilerFlags. apply()
 * first clears the bits this page owns, lets the options group set or clear its own, then ORs in
 * each control's state. Text is trimmed and converted for storage, and settingsChanged is raised
 * only when a stored value differs.
 */
#include "project/ui/config/compiler_page.h"

#include "project/settings/compiler_root.h"
#include "project/ui/qt_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace scrib {

namespace {

namespace F = CompilerFlags;

// The entries of "Structure alignment" and their bits; "default" has none.
constexpr std::pair<const char*, std::int32_t> kAlignments[] = {
    {"none", F::Align1}, {"2", F::Align2},   {"4", F::Align4},
    {"8", F::Align8},    {"16", F::Align16}, {"default", 0},
};
// Mask of all alignment bits. A flags value with none of them selects the "default" entry, whose
// item data is 0.
constexpr std::int32_t kAlignmentBits = F::Align1 | F::Align2 | F::Align4 | F::Align8 | F::Align16;

// Produces the stored form of the include path: trimmed, made a local path, with every space
// turned into ';'. For example, "a b;c" becomes "a;b;c".
std::string includesForStore(const QString& text) {
    std::string includes = localPath(text.trimmed());
    for (char& c : includes)
        if (c == ' ')
            c = ';';
    return includes;
}

} // namespace

CompilerPage::CompilerPage(Project& project, bool newProject, QWidget* parent)
    : ConfigurationPage(parent), project_(project) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    defines_ = new QLineEdit(qtText(project.defines));
    // When the project has no include path, the field shows the compiler's own path, or stays
    // empty if ReadIncludePath gives nothing. apply() drops that path again if it is left
    // unchanged.
    const std::string includes =
        project.includes.empty() ? ReadIncludePath().value_or(std::string()) : project.includes;
    includes_ = new QLineEdit(qtPath(includes));
    errorFile_ = new QLineEdit(qtPath(project.errorFile));
    form->addRow(tr("#defines"), defines_);
    form->addRow(tr("<include> Path"), includes_);
    form->addRow(tr("File for error messages/warnings"), errorFile_);
    layout->addLayout(form);

    const std::int32_t flags = project.compilerFlags;
    layout->addWidget(options_.makeGroup(
        {
            {F::AssemblerOutput, tr("Generate .asm")},
            {F::BrowseInfo, tr("Generate browse info")},
            {F::Optimise, tr("Optimize")},
            {F::IntermediateFile, tr("Generate intermediate language file")},
            {F::PentiumPro, tr("Use pentium pro instructions")},
        },
        flags));

    auto* debugging = new QGroupBox(tr("Debugging level"));
    auto* debuggingLayout = new QVBoxLayout(debugging);
    debugInfo_ = new QCheckBox(tr("Generate debug info"));
    stackTrace_ = new QCheckBox(tr("Run time stack trace support (-g3)"));
    lineNumbers_ = new QCheckBox(tr("Run time stack trace and line number support (-g4)"));
    debugInfo_->setChecked(newProject || (flags & F::DebugInfo));
    stackTrace_->setChecked(flags & F::StackTrace);
    lineNumbers_->setChecked(flags & F::StackTraceLines);
    for (QCheckBox* box : {debugInfo_, stackTrace_, lineNumbers_})
        debuggingLayout->addWidget(box);
    // -g4 implies -g3 and debug information; -g3 implies debug information.
    connect(lineNumbers_, &QCheckBox::clicked, this, [this](bool on) {
        if (on) {
            stackTrace_->setChecked(true);
            debugInfo_->setChecked(true);
        }
    });
    // QCheckBox::clicked is emitted for user clicks and not for setChecked, so these handlers
    // never set each other off.
    connect(stackTrace_, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            debugInfo_->setChecked(true);
        lineNumbers_->setChecked(false);
    });
    // Switching off debug information takes both stack-trace levels with it, which keeps -g4
    // implying -g3 and -g3 implying debug info.
    connect(debugInfo_, &QCheckBox::clicked, this, [this](bool on) {
        if (!on) {
            stackTrace_->setChecked(false);
            lineNumbers_->setChecked(false);
        }
    });
    layout->addWidget(debugging);

    auto* warnings = new QGroupBox(tr("Warning level"));
    auto* warningsLayout = new QHBoxLayout(warnings);
    normalWarnings_ = new QRadioButton(tr("Normal"));
    allWarnings_ = new QRadioButton(tr("All"));
    (flags & F::AllWarnings ? allWarnings_ : normalWarnings_)->setChecked(true);
    warningsLayout->addWidget(normalWarnings_);
    warningsLayout->addWidget(allWarnings_);
    layout->addWidget(warnings);

    auto* alignmentForm = new QFormLayout;
    alignment_ = new QComboBox;
    // Each entry carries its bit as item data. The current index ends on the last entry whose bit
    // is set in flags; "default" (bit 0) matches only when no alignment bit is set. For example,
    // flags with only Align4 select "4", and flags with none select "default".
    for (const auto& [label, bit] : kAlignments) {
        alignment_->addItem(QString::fromLatin1(label), bit);
        if (bit ? (flags & bit) != 0 : !(flags & kAlignmentBits))
            alignment_->setCurrentIndex(alignment_->count() - 1);
    }
    alignmentForm->addRow(tr("Structure alignment"), alignment_);
    layout->addLayout(alignmentForm);
    layout->addStretch();
}

bool CompilerPage::apply() {
    // These bits are cleared first because each is set again below only when its control is on.
    // Bits the page doesn't show pass through unchanged.
    std::int32_t flags = project_.compilerFlags & ~(kAlignmentBits | F::DebugInfo | F::StackTrace |
                                                    F::StackTraceLines | F::AllWarnings);
    flags = options_.applyTo(flags);
    if (debugInfo_->isChecked())
        flags |= F::DebugInfo;
    if (stackTrace_->isChecked())
        flags |= F::StackTrace;
    if (lineNumbers_->isChecked())
        flags |= F::StackTraceLines;
    if (allWarnings_->isChecked())
        flags |= F::AllWarnings;
    // The combo's data is the chosen alignment bit, or 0 for "default".
    flags |= alignment_->currentData().toInt();

    const std::string defines = ansiText(defines_->text().trimmed());
    std::string includes = includesForStore(includes_->text());
    // The compiler's own path, shown for an empty one, stays implied.
    if (project_.includes.empty() &&
        includes == includesForStore(qtPath(ReadIncludePath().value_or(std::string()))))
        includes.clear();
    const std::string errorFile = localPath(errorFile_->text().trimmed());
    // settingsChanged is only ever raised here, never lowered, so a change made by another page
    // survives.
    if (flags != project_.compilerFlags || defines != project_.defines ||
        includes != project_.includes || errorFile != project_.errorFile)
        project_.settingsChanged = true;
    project_.compilerFlags = flags;
    project_.defines = defines;
    project_.includes = includes;
    project_.errorFile = errorFile;
    return true;
}

} // namespace scrib
