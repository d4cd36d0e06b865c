// Charts for the reports, drawn as SVG by gnuplot (Debian's gnuplot-nox) so the page needs
// nothing beside it. A chart is a few named series of (x, y) points.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tools {

struct Series {
    std::string title;
    std::vector<std::pair<double, double>> points;
    std::string style = "linespoints";  // gnuplot's "with" style
};

struct Band {  // a shaded target range across the chart
    double low = 0, high = 0;
    std::string title;
};

struct Chart {
    std::string title, xLabel, yLabel;
    bool logY = false;
    std::optional<std::pair<double, double>> yRange;
    std::vector<Band> bands;
    std::vector<double> xMarks;  // dashed vertical lines (the boss levels)
    std::vector<Series> series;
};

// The chart as an <svg> element; empty with `error` set when gnuplot cannot draw it.
std::string RenderSvg(const Chart& chart, std::string& error);

}  // namespace tools
