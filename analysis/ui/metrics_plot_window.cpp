/*
 * Charts one metric per function as vertical bars, in a main window with a non-modal companion
 * dialog that names the functions. MetricsPlotWindow owns the data and builds the view and the
 * companion from it. The Data menu picks the series the view draws. A click on a bar highlights it
 * briefly and puts its name and value in the companion's box. Picking a name in the companion
 * highlights its bar, and Select asks the caller to show that function's metrics. Hovering reports
 * the nearest bar in the status bar.
 */
#include "analysis/ui/metrics_plot_window.h"

#include "analysis/analysis_messages.h"
#include "base/format.h"
#include "platform/qt/codepage.h"

#include <QActionGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>

namespace scrib {

namespace {

QString text(MessageId id) {
    return platform::fromAnsi(MessageText(id));
}

QString number(double value) {
    return QString::fromStdString(Format("%g", value));
}

struct SeriesEntry {
    PlotSeries series;
    MessageId menu;
    MessageId title;
};

constexpr SeriesEntry kSeries[] = {
    {PlotSeries::Length, Msg::PlotMenuLength, Msg::PlotSeriesLength},
    {PlotSeries::Volume, Msg::PlotMenuVolume, Msg::PlotSeriesVolume},
    {PlotSeries::Comments, Msg::PlotMenuComments, Msg::PlotSeriesComments},
    {PlotSeries::Cyclomatic, Msg::PlotMenuCyclomatic, Msg::PlotSeriesCyclomatic},
    {PlotSeries::Density, Msg::PlotMenuDensity, Msg::PlotSeriesDensity},
};

// A series missing from kSeries falls back to the Length title.
MessageId titleOf(PlotSeries series) {
    for (const SeriesEntry& entry : kSeries)
        if (entry.series == series)
            return entry.title;
    return Msg::PlotSeriesLength;
}

// The index must be a valid position in data.names.
QString hitText(const MetricsPlotData& data, const MetricsPlotView& view, int index) {
    return platform::fromAnsi(Format(
        MessageText(Msg::PlotHit), data.names[static_cast<std::size_t>(index)], view.value(index)));
}

} // namespace

// --- the chart ------------------------------------------------------------------

MetricsPlotView::MetricsPlotView(const MetricsPlotData& data, QWidget* parent)
    : QWidget(parent), data_(data) {
    setObjectName(QStringLiteral("MetricsPlot"));
    // Mouse tracking delivers move events without a button held, which the hover text needs.
    setMouseTracking(true);
    setMinimumSize(320, 200);
    highlightTimer_ = new QTimer(this);
    highlightTimer_->setSingleShot(true);
    highlightTimer_->setInterval(kHighlightMs);
    // The single-shot timer clears the highlight kHighlightMs after a click.
    connect(highlightTimer_, &QTimer::timeout, this, [this] {
        highlighted_ = -1;
        update();
    });
    setSeries(PlotSeries::Length);
}

void MetricsPlotView::setSeries(PlotSeries series) {
    series_ = series;
    const std::vector<double>& values = data_.values(series);
    // The maximum is at least -1 and the minimum at most 1e9. Example: {2, 5} gives 5 and 2, while
    // {-3} gives -1 and -3. An empty series keeps both bounds.
    max_ = std::max(-1.0, values.empty() ? -1.0 : *std::ranges::max_element(values));
    min_ = std::min(1e9, values.empty() ? 1e9 : *std::ranges::min_element(values));
    update();
}

PlotLayout MetricsPlotView::layout() const {
    // The layout is rebuilt from the current size on every call, so a resize needs no other work.
    return PlotLayout(width(), height(), static_cast<int>(data_.size()), min_, max_);
}

void MetricsPlotView::clickBar(int index) {
    // Clicks are ignored while a highlight is showing and for an out-of-range index, such as a
    // click between bars.
    if (highlighted_ >= 0 || index < 0 || index >= static_cast<int>(data_.size()))
        return;
    highlighted_ = index;
    highlightTimer_->start();
    update();
    emit barClicked(index);
}

void MetricsPlotView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const PlotLayout at = layout();
    const QPen black(Qt::black, 1);
    const QPen red(Qt::red, 1);
    for (int i = 0; i < at.count; ++i) {
        const int x = at.x(i);
        const int y = at.y(value(i));
        painter.setPen(black);
        // Each bar runs from the baseline to its value, with a red tick 3 pixels below the
        // baseline.
        painter.drawLine(x, at.base, x, y);
        painter.setPen(red);
        painter.drawLine(x, at.base + 3, x, at.base);
    }
    if (highlighted_ >= 0) {
        painter.setPen(QPen(Qt::red, 2));
        // The highlighted bar is drawn thicker and reaches 15 pixels below the baseline.
        painter.drawLine(at.x(highlighted_), at.base + 15, at.x(highlighted_),
                         at.y(value(highlighted_)));
    }
    painter.setPen(black);
    const QFontMetrics metrics(font());
    painter.drawText(PlotLayout::kLeft, 5 + metrics.ascent(), text(titleOf(series_)));
    painter.setPen(red);
    painter.drawLine(PlotLayout::kLeft, at.base, PlotLayout::kLeft, at.base - at.amplitude);
    if (at.count > 0)
        painter.drawLine(PlotLayout::kLeft, at.base, at.x(at.count - 1), at.base);
    painter.setPen(black);
    // With no functions, both axis labels read 0 rather than the bounds set by setSeries.
    painter.drawText(10, at.base - at.amplitude - 5, number(at.count ? max_ : 0));
    painter.drawText(10, at.base + 5 + metrics.ascent(), number(at.count ? min_ : 0));
    painter.drawText(5, height() - 20 + metrics.ascent(), text(Msg::PlotClickHint));
    // The functions' names under their bars, where there is room for them.
    if (at.spacing > 24)
        for (int i = 0; i < at.count; ++i) {
            const QString name =
                metrics.elidedText(platform::fromAnsi(data_.names[static_cast<std::size_t>(i)]),
                                   Qt::ElideRight, at.spacing - 4);
            painter.drawText(
                QRect(at.x(i) - at.spacing / 2, at.base + 20, at.spacing, metrics.height()),
                Qt::AlignHCenter, name);
        }
    // The points last, over the axis, so that a value at the minimum shows too.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(kPointColor));
    for (int i = 0; i < at.count; ++i)
        painter.drawEllipse(QPoint(at.x(i), at.y(value(i))), 2, 2);
}

void MetricsPlotView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        clickBar(layout().barAt(event->position().toPoint().x()));
}

void MetricsPlotView::mouseMoveEvent(QMouseEvent* event) {
    const PlotLayout at = layout();
    const int x = event->position().toPoint().x();
    // The nearest bar within half the spacing names the function under the mouse.
    int nearest = -1;
    // Example: with bars at x 40 and 50, a spacing of 10 and the mouse at 45, both are 5 away. The
    // first bar is kept, because only a strictly nearer bar replaces it.
    for (int i = 0; i < at.count; ++i)
        if (std::abs(at.x(i) - x) <= std::max(3, at.spacing / 2))
            nearest =
                nearest < 0 || std::abs(at.x(i) - x) < std::abs(at.x(nearest) - x) ? i : nearest;
    // When no bar is within reach, -1 is sent, which clears the hover text.
    emit hovered(nearest);
}

void MetricsPlotView::leaveEvent(QEvent*) {
    // Leaving the widget clears the hover text.
    emit hovered(-1);
}

// --- the window -------------------------------------------------------------------

MetricsPlotWindow::MetricsPlotWindow(MetricsPlotData data, const std::string& documentName,
                                     std::function<void(const std::string& name)> showMetrics,
                                     QWidget* parent)
    : QMainWindow(parent, Qt::Window), data_(std::move(data)) {
    setObjectName(QStringLiteral("MetricsPlotWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The view and the companion are built from the window's own data_, which is moved in above.
    setWindowTitle(platform::fromAnsi(MessageFormat(Msg::PlotTitle, documentName)).toLower());
    view_ = new MetricsPlotView(data_, this);
    setCentralWidget(view_);
    hover_ = new QLabel(this);
    statusBar()->addWidget(hover_, 1);

    QMenu* file = menuBar()->addMenu(text(Msg::PlotMenuFile));
    // Saving and printing the chart are not offered yet.
    file->addAction(text(Msg::PlotSaveAs))->setEnabled(false);
    file->addAction(text(Msg::PlotPrint))->setEnabled(false);
    QAction* close = file->addAction(text(Msg::PlotClose));
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    connect(close, &QAction::triggered, this, &QWidget::close);
    QMenu* dataMenu = menuBar()->addMenu(text(Msg::PlotMenuData));
    auto* group = new QActionGroup(this);
    for (const SeriesEntry& entry : kSeries) {
        QAction* action = dataMenu->addAction(text(entry.menu));
        action->setCheckable(true);
        // Length is checked at the start, matching the series the view's constructor sets. The
        // action group keeps the choice exclusive.
        action->setChecked(entry.series == PlotSeries::Length);
        group->addAction(action);
        connect(action, &QAction::triggered, this,
                [this, series = entry.series] { chooseSeries(series); });
    }

    companion_ = new MetricsPlotCompanion(data_, std::move(showMetrics), this);
    connect(view_, &MetricsPlotView::barClicked, this,
            [this](int index) { companion_->box()->setEditText(hitText(data_, *view_, index)); });
    // Choosing a row in the companion highlights the bar at that row's index, with the same checks
    // as a mouse click.
    connect(companion_, &MetricsPlotCompanion::chosen, view_, &MetricsPlotView::clickBar);
    connect(view_, &MetricsPlotView::hovered, this, [this](int index) {
        hover_->setText(index < 0 ? QString() : hitText(data_, *view_, index));
    });
    resize(640, 420);
    companion_->show();
    // The companion is placed after it is shown and after the window has its size.
    placeCompanion();
    activateWindow();
    view_->setFocus();
}

QString MetricsPlotWindow::hoverText() const {
    return hover_->text();
}

void MetricsPlotWindow::chooseSeries(PlotSeries series) {
    view_->setSeries(series);
    // The hover text shows a value from the old series, so it is cleared.
    hover_->clear();
}

void MetricsPlotWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    placeCompanion();
}

// The companion keeps to the window's bottom-right corner.
void MetricsPlotWindow::placeCompanion() {
    // This returns while there is no companion yet.
    if (!companion_)
        return;
    const QRect frame = frameGeometry();
    companion_->move(frame.right() - companion_->frameGeometry().width(),
                     frame.bottom() - companion_->frameGeometry().height());
}

// --- the companion ----------------------------------------------------------------

MetricsPlotCompanion::MetricsPlotCompanion(const MetricsPlotData& data,
                                           std::function<void(const std::string& name)> showMetrics,
                                           QWidget* parent)
    : QDialog(parent), data_(data), showMetrics_(std::move(showMetrics)) {
    setObjectName(QStringLiteral("MetricsPlotCompanion"));
    setModal(false);
    setWindowTitle(platform::fromAnsi(
        MessageFormat(Msg::PlotFunctionsDefined, static_cast<int>(data.size()))));
    box_ = new QComboBox(this);
    box_->setEditable(true);
    box_->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& name : data.names)
        box_->addItem(platform::fromAnsi(name));
    box_->setMinimumContentsLength(24);
    // The activated row's index is sent on as chosen().
    connect(box_, &QComboBox::activated, this, &MetricsPlotCompanion::chosen);
    auto* selectButton = new QPushButton(text(Msg::PlotSelect), this);
    connect(selectButton, &QPushButton::clicked, this, &MetricsPlotCompanion::select);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(box_, 1);
    layout->addWidget(selectButton);
}

void MetricsPlotCompanion::select() {
    const std::string shown = platform::toAnsi(box_->currentText());
    // Only the text before the first colon is kept; if the box shows "main: 42", the name is
    // "main". Text with no colon is kept whole.
    const std::string name = shown.substr(0, shown.find(':'));
    // A name that is not one of the plotted functions is ignored.
    if (std::ranges::find(data_.names, name) != data_.names.end())
        showMetrics_(name);
}

} // namespace scrib
