// What the metrics plot draws: one value a function of a document for each
// series, and where the bars stand in a window of a given size.
#pragma once

#include <string>
#include <vector>

namespace scrib {

class Document;

enum class PlotSeries { Length, Volume, Comments, Cyclomatic, Density };

// Every function of a document in list order; a function that measures as
// nothing keeps its place with zeros.
struct MetricsPlotData {
    std::vector<std::string> names;
    std::vector<double> length;
    std::vector<double> volume;
    std::vector<double> commentsPercent;
    std::vector<double> level;
    std::vector<double> controlOperators;
    std::vector<double> density; // volume / level, 0 where the level is 0

    std::size_t size() const { return names.size(); }
    const std::vector<double>& values(PlotSeries series) const;
};

// Measures every function of the document's function list (refreshed by the caller).
MetricsPlotData BuildPlotData(const Document& document);

// Bar positions in a client area `width` x `height` for `count` functions whose
// values lie between `min` and `max`: the base line at 70 % of the height, the
// tallest bar reaching 20 % of it, bars `spacing` apart from x = 20.
struct PlotLayout {
    PlotLayout(int width, int height, int count, double min, double max);

    int x(int index) const { return kLeft + spacing * (index + 1); }
    int y(double value) const;
    // The bar a click at `x` picks: the first whose x + 3 lies right of it; -1
    // when the click is right of every bar.
    int barAt(int x) const;

    static constexpr int kLeft = 20;
    int count;
    int base;
    int spacing;
    int amplitude;
    double min;
    double max;
};

} // namespace scrib
