/*
 * Turns a document's function list into parallel per-function series for the metrics plot, and
 * maps values and clicks to bar positions. BuildPlotData measures each function once and appends
 * to every vector in the same step, so index i names the same function in all of them; PlotLayout
 * then places a chosen series between its min and max.
 */
#include "analysis/metrics/plot_data.h"

#include "analysis/metrics/function_metrics.h"
#include "editor/text/document.h"

#include <cassert>

namespace scrib {

const std::vector<double>& MetricsPlotData::values(PlotSeries series) const {
    switch (series) {
    case PlotSeries::Length:
        return length;
    case PlotSeries::Volume:
        return volume;
    case PlotSeries::Comments:
        return commentsPercent;
    case PlotSeries::Cyclomatic:
        return controlOperators;
    // Density leaves the switch and gets the density vector after it, as would any value the cases
    // do not name.
    case PlotSeries::Density:
        break;
    }
    return density;
}

MetricsPlotData BuildPlotData(const Document& document) {
    MetricsPlotData data;
    for (const auto& function : document.functionList) {
        const std::optional<FunctionMetrics> metrics = MeasureFunction(document, *function);
        data.names.push_back(function->name);
        data.length.push_back(metrics ? metrics->length : 0);
        data.volume.push_back(metrics ? metrics->volume : 0);
        data.commentsPercent.push_back(metrics ? metrics->commentsPercent : 0);
        data.level.push_back(metrics ? metrics->level : 0);
        data.controlOperators.push_back(metrics ? metrics->controlOperators : 0);
        data.density.push_back(metrics ? Density(*metrics).value_or(0) : 0);
    }
    return data;
}

// Example: width 420, height 300, count 3 give base 210, spacing 400 / 4 = 100 and amplitude 210 -
// 60 = 150, so the bars stand at x = 120, 220 and 320.
PlotLayout::PlotLayout(int width, int height, int count, double min, double max)
    : count(count), base(static_cast<int>(0.7 * height)), spacing((width - kLeft) / (count + 1)),
      amplitude(base - static_cast<int>(0.2 * height)), min(min), max(max) {
    assert(count >= 0);
}

int PlotLayout::y(double value) const {
    // When min equals max every bar sits on the base line instead of dividing by zero; otherwise
    // min maps to base and max to base - amplitude.
    const double v = max == min ? 0 : (value - min) / (max - min);
    return base - static_cast<int>(v * amplitude);
}

// Since x grows with the index, the first bar passing the test is the leftmost one whose x + 3
// lies right of the click.
int PlotLayout::barAt(int clickX) const {
    for (int i = 0; i < count; ++i)
        if (clickX < x(i) + 3)
            return i;
    return -1;
}

} // namespace scrib
