/*
 * Builds the report options dialog from three tables of flag and label, one check box per entry,
 * kept in boxes_ by flag. The constructor checks the boxes from a copy of options.flags and fills
 * the file edit from options.file; accept writes the options back only on OK.
 */
#include "analysis/ui/report_dialog.h"

#include "analysis/analysis_messages.h"
#include "analysis/metrics/audit_report.h"
#include "base/base_messages.h"
#include "platform/qt/codepage.h"
#include "platform/ui_services.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace scrib {

namespace {

struct Box {
    std::uint32_t flag;
    MessageId label;
};

// Flags must differ across all three tables, since boxes_ is keyed by flag and a repeated one
// would replace the earlier box there.
const Box kPrinted[] = {
    {report_flags::Prototypes, Msg::ReportPrototypes},
    {report_flags::Comments, Msg::ReportComments},
    {report_flags::Structures, Msg::ReportStructures},
    {report_flags::CalledBy, Msg::ReportCalledBy},
    {report_flags::Length, Msg::ReportLength},
    {report_flags::Complexity, Msg::ReportComplexity},
    {report_flags::Volume, Msg::ReportVolume},
    {report_flags::CommentsPercent, Msg::ReportCommentsPercent},
    {report_flags::Expressions, Msg::ReportExpressions},
};
const Box kOutput[] = {
    {report_flags::Printer, Msg::ReportPrinter},
    {report_flags::Rtf, Msg::ReportRtf},
    {report_flags::File, Msg::ReportFile},
};
const Box kSort[] = {
    {report_flags::SortByName, Msg::ReportSortName},
    {report_flags::SortByLength, Msg::ReportSortLength},
    {report_flags::SortByVolume, Msg::ReportSortVolume},
};

QString text(MessageId id) {
    return platform::fromAnsi(MessageText(id));
}

} // namespace

ReportDialog::ReportDialog(ReportOptions& options, QWidget* parent)
    : QDialog(parent), options_(options) {
    setObjectName(QStringLiteral("PrintedReport"));
    setWindowTitle(text(Msg::ReportTitle));
    std::uint32_t flags = options.flags;
    constexpr std::uint32_t sorts =
        report_flags::SortByName | report_flags::SortByLength | report_flags::SortByVolume;
    // With no sort flag stored, sort by name is shown checked; options itself is not touched until
    // OK.
    if (!(flags & sorts))
        flags |= report_flags::SortByName;
    auto group = [&](MessageId title, std::span<const Box> boxes, int columns) {
        auto* box = new QGroupBox(text(title), this);
        auto* grid = new QGridLayout(box);
        int index = 0;
        for (const Box& entry : boxes) {
            auto* check = new QCheckBox(text(entry.label), box);
            check->setChecked(flags & entry.flag);
            // Three columns fill row by row: the fifth box (index 4) goes to row 1, column 1, and
            // the nine printed items take three rows.
            grid->addWidget(check, index / columns, index % columns);
            boxes_[entry.flag] = check;
            ++index;
        }
        return box;
    };
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group(Msg::ReportPrint, kPrinted, 3));
    QGroupBox* output = group(Msg::ReportOutput, kOutput, 3);
    file_ = new QLineEdit(platform::fromAnsi(options.file), output);
    file_->setObjectName(QStringLiteral("reportFile"));
    // The cast holds because group set a QGridLayout on the box; the edit spans row 1 under the
    // three output boxes.
    static_cast<QGridLayout*>(output->layout())->addWidget(file_, 1, 0, 1, 3);
    layout->addWidget(output);
    layout->addWidget(group(Msg::ReportSort, kSort, 3));
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(text(Msg::ReportOk), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(text(Msg::ReportCancel), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void ReportDialog::accept() {
    // Rebuilt from zero, so any bit of the old flags that has no box here is cleared.
    std::uint32_t flags = 0;
    for (const auto& [flag, check] : boxes_)
        if (check->isChecked())
            flags |= flag;
    options_.flags = flags;
    const std::string file = platform::toAnsi(file_->text());
    // An empty name keeps the stored file and shows the default-file message, yet the dialog still
    // closes as accepted.
    if (file.empty())
        platform::ui().showError(MessageText(Msg::ErrorTitle), MessageText(Msg::ReportDefaultFile));
    else
        options_.file = file;
    QDialog::accept();
}

} // namespace scrib
