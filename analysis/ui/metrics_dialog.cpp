/*
 * Shows one function's measures as a form of selectable labels beside a list of its identifiers.
 * Each row has a key that becomes the label's object name and its key in values_, which value()
 * reads. "Next function" ends the dialog with kNextFunction in place of an ordinary accept or
 * reject, so the caller can tell the two apart.
 */
#include "analysis/ui/metrics_dialog.h"

#include "analysis/analysis_messages.h"
#include "analysis/metrics/function_metrics.h"
#include "base/format.h"
#include "platform/qt/codepage.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace scrib {

namespace {

QString text(MessageId id) {
    return platform::fromAnsi(MessageText(id));
}

// The value is formatted printf-style, with "%g" by default.
std::string number(double value, const char* format = "%g") {
    return Format(format, value);
}

} // namespace

MetricsDialog::MetricsDialog(const FunctionMetrics& metrics, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FunctionMetrics"));
    setWindowTitle(text(Msg::MetricsTitle));
    const int n1 = OperatorKindsUsed(metrics);
    const double commentsPercent =
        metrics.characters ? 100.0 * metrics.commentCharacters / metrics.characters : 0;
    // Density may have no value, and then the row shows the MetricsNoValue text.
    const std::optional<double> density = Density(metrics);
    const std::string none(MessageText(Msg::MetricsNoValue));
    const struct {
        const char* key;
        MessageId label;
        std::string shown;
    } rows[] = {
        {"name", Msg::MetricsName, metrics.name},
        {"lines", Msg::MetricsLines, std::to_string(metrics.lines)},
        {"characters", Msg::MetricsCharacters, std::to_string(metrics.characters)},
        {"operands", Msg::MetricsOperands, std::to_string(metrics.identifiers.size())},
        {"operators", Msg::MetricsOperators, std::to_string(n1)},
        {"references", Msg::MetricsReferences, std::to_string(metrics.references)},
        {"control", Msg::MetricsControlOperators, std::to_string(metrics.controlOperators)},
        {"totalOperands", Msg::MetricsTotalOperands, std::to_string(metrics.totalOperands)},
        {"totalOperators", Msg::MetricsTotalOperators, std::to_string(metrics.totalOperators)},
        {"expressions", Msg::MetricsExpressions, std::to_string(metrics.expressions)},
        {"comments", Msg::MetricsComments, number(commentsPercent, "%.2f")},
        {"length", Msg::MetricsLength, number(metrics.length)},
        {"volume", Msg::MetricsVolume, number(metrics.volume)},
        {"level", Msg::MetricsLevel, number(metrics.level)},
        {"density", Msg::MetricsDensity, density ? number(*density) : none},
        {"gotos", Msg::MetricsGotos, std::to_string(metrics.gotos)},
        {"depth", Msg::MetricsMaxDepth, std::to_string(metrics.maxDepth)},
    };
    auto* form = new QFormLayout;
    // The order of rows here is the order of the form.
    for (const auto& row : rows) {
        auto* label = new QLabel(platform::fromAnsi(row.shown), this);
        label->setObjectName(QString::fromLatin1(row.key));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(text(row.label), label);
        values_[row.key] = label;
    }
    identifiers_ = new QListWidget(this);
    identifiers_->setObjectName(QStringLiteral("identifiers"));
    for (const std::string& name : metrics.identifiers.names())
        identifiers_->addItem(platform::fromAnsi(name));
    auto* identifierColumn = new QVBoxLayout;
    identifierColumn->addWidget(new QLabel(text(Msg::MetricsIdentifiers), this));
    identifierColumn->addWidget(identifiers_);
    auto* columns = new QHBoxLayout;
    columns->addLayout(form);
    columns->addLayout(identifierColumn);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    next_ = buttons->addButton(text(Msg::NextFunction), QDialogButtonBox::ActionRole);
    // The function symbols dialog belongs to the function tree, not built yet.
    buttons->addButton(text(Msg::MetricsSymbols), QDialogButtonBox::ActionRole)->setEnabled(false);
    // done() makes exec() return kNextFunction rather than Accepted.
    connect(next_, &QPushButton::clicked, this, [this] { done(kNextFunction); });
    // The Close button has the reject role, so it ends the dialog through reject().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);
}

QString MetricsDialog::value(const std::string& key) const {
    const auto found = values_.find(key);
    // An unknown key gives an empty string.
    return found == values_.end() ? QString() : found->second->text();
}

} // namespace scrib
