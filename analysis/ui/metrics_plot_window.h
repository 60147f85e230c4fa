// The "File metrics" window: one measure of every function of a document as a
// bar chart (a bar and a point a function, the axes, the series' title, its
// maximum and minimum), the function under the mouse named in the status bar,
// and a companion dialog listing the functions. A click on a bar shows it red
// for a moment and puts "name: value" in the companion's box; "Select" there
// opens the function's metrics.
#pragma once

#include "analysis/metrics/plot_data.h"

#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class QComboBox;
class QLabel;
class QTimer;

namespace scrib {

class MetricsPlotCompanion;

class MetricsPlotView : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb kPointColor = 0xff1f4fbf;
    static constexpr int kHighlightMs = 800;

    MetricsPlotView(const MetricsPlotData& data, QWidget* parent);
    void setSeries(PlotSeries series);
    PlotSeries series() const { return series_; }
    // Where bars stand at the view's present size.
    PlotLayout layout() const;
    // The series' value for function `index`.
    double value(int index) const { return data_.values(series_)[static_cast<std::size_t>(index)]; }
    // The bar drawn red after a click; -1 when none.
    int highlighted() const { return highlighted_; }
    // As a left click at the bar of function `index`.
    void clickBar(int index);

signals:
    void barClicked(int index);
    void hovered(int index); // -1 when the mouse left the bars

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    const MetricsPlotData& data_;
    PlotSeries series_ = PlotSeries::Length;
    double min_ = 0;
    double max_ = 0;
    int highlighted_ = -1;
    QTimer* highlightTimer_ = nullptr;
};

class MetricsPlotWindow : public QMainWindow {
    Q_OBJECT
public:
    // `showMetrics` opens the metrics dialog for the function of that name.
    MetricsPlotWindow(MetricsPlotData data, const std::string& documentName,
                      std::function<void(const std::string& name)> showMetrics,
                      QWidget* parent = nullptr);

    MetricsPlotView* view() const { return view_; }
    MetricsPlotCompanion* companion() const { return companion_; }
    // The status bar's text: the function under the mouse and its value.
    QString hoverText() const;
    void chooseSeries(PlotSeries series);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeCompanion();

    MetricsPlotData data_;
    MetricsPlotView* view_ = nullptr;
    QLabel* hover_ = nullptr;
    QPointer<MetricsPlotCompanion> companion_;
};

class MetricsPlotCompanion : public QDialog {
    Q_OBJECT
public:
    MetricsPlotCompanion(const MetricsPlotData& data,
                         std::function<void(const std::string& name)> showMetrics, QWidget* parent);
    QComboBox* box() const { return box_; }
    // "Select": the metrics of the function named in the box, up to its ':'.
    void select();

signals:
    void chosen(int index);

private:
    const MetricsPlotData& data_;
    std::function<void(const std::string& name)> showMetrics_;
    QComboBox* box_ = nullptr;
};

} // namespace scrib
