// gnuplot reads a script file we write and writes the picture to a file; it is started with an
// argument vector (no shell), and titles are quoted for its own string syntax.
#include "tools/Plot.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace tools {

namespace fs = std::filesystem;

namespace {

// Quotes and backslashes are escaped because both are special inside gnuplot's double quotes.
// Newlines are dropped to keep each command on its own line.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') continue;
        out += c;
    }
    return out + "\"";
}

// Besides returning the script, this writes one data file per series into `dir`, so the folder
// must exist beforehand and stay until gnuplot has finished.
std::string Script(const Chart& c, const fs::path& dir, const fs::path& svg) {
    std::ostringstream s;
    s << "set terminal svg size 860,340 dynamic font 'sans,11' background rgb 'white'\n"
      << "set output " << Quoted(svg.string()) << "\n"
      << "set title " << Quoted(c.title) << "\nset xlabel " << Quoted(c.xLabel) << "\nset ylabel "
      << Quoted(c.yLabel) << "\n"
      << "set grid\nset key outside right top\nset datafile missing '?'\n";
    if (c.logY) s << "set logscale y 10\nset format y '10^{%L}'\n";
    if (c.yRange) s << "set yrange [" << c.yRange->first << ":" << c.yRange->second << "]\n";
    double lo = 0, hi = 1;
    bool any = false;
    for (const Series& series : c.series)
        for (auto [x, y] : series.points) {
            lo = any ? std::min(lo, x) : x;
            hi = any ? std::max(hi, x) : x;
            any = true;
        }
    // Keeps the range from being empty. A single point at x = 5 gives lo = hi = 5, so hi becomes 6
    // and the axis runs from 4.5 to 6.5; with no points it runs from -0.5 to 1.5.
    if (hi <= lo) hi = lo + 1;
    s << "set xrange [" << lo - 0.5 << ":" << hi + 0.5 << "]\n";
    for (double x : c.xMarks)
        s << "set arrow from " << x << ", graph 0 to " << x
          << ", graph 1 nohead dashtype 2 lc rgb '#d08080'\n";
    std::vector<std::string> plots;
    // Bands come first in the plot list so the series are drawn over them. The '+' pseudo-file
    // supplies x values across the range, and the two constants bound the filled area.
    for (const Band& b : c.bands)
        plots.push_back("'+' using 1:(" + std::to_string(b.low) + "):(" + std::to_string(b.high) +
                        ") with filledcurves fc rgb '#d9f2d9' fs solid 0.6 title " +
                        Quoted(b.title));
    for (size_t i = 0; i < c.series.size(); ++i) {
        fs::path data = dir / ("series" + std::to_string(i) + ".dat");
        std::ofstream out(data);
        for (auto [x, y] : c.series[i].points) out << x << ' ' << y << '\n';
        // A row of missing values, matching the "set datafile missing" line above, stands in for
        // an empty file.
        if (c.series[i].points.empty()) out << "? ?\n";
        plots.push_back(Quoted(data.string()) + " using 1:2 with " + c.series[i].style +
                        " lw 2 title " + Quoted(c.series[i].title));
    }
    // The plot command needs at least one item, even on a chart without bands or series.
    if (plots.empty()) plots.push_back("NaN notitle");
    s << "plot ";
    for (size_t i = 0; i < plots.size(); ++i) s << (i ? ", \\\n     " : "") << plots[i];
    s << "\nunset output\n";
    return s.str();
}

}  // namespace

// Script, data, picture and log share one new temporary folder, which is removed on both ways out
// once it has been made.
std::string RenderSvg(const Chart& chart, std::string& error) {
    std::string tmpl = (fs::temp_directory_path() / "mergeboard-plot-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
        error = "cannot make a folder for the plots";
        return "";
    }
    fs::path dir = tmpl, svg = dir / "chart.svg", script = dir / "chart.gp";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before gnuplot starts.
    std::ofstream(script) << Script(chart, dir, svg);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (dir / "gnuplot.log").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Must follow the open: stderr copies what stdout is at that moment, so both end up in the
    // log.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::string program = "gnuplot", scriptArg = script.string();
    char* argv[] = {program.data(), scriptArg.data(), nullptr};
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, "gnuplot", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned == 0) ::waitpid(pid, &status, 0);

    std::ifstream in(svg);
    std::stringstream text;
    text << in.rdbuf();
    std::string out = text.str();
    // Anything ahead of the <svg> tag, such as an XML declaration, is cut off so the picture can
    // sit inside an HTML page.
    size_t start = out.find("<svg");
    std::error_code ec;
    // A zero exit code is not enough: output without an <svg> tag also counts as a failure. The
    // log has to be read before its folder is removed.
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        start == std::string::npos) {
        std::ifstream log(dir / "gnuplot.log");
        std::stringstream l;
        l << log.rdbuf();
        error = spawned != 0 ? "gnuplot is not installed (apt-get install gnuplot-nox)"
                             : "gnuplot could not draw \"" + chart.title + "\": " + l.str();
        fs::remove_all(dir, ec);
        return "";
    }
    fs::remove_all(dir, ec);
    return out.substr(start);
}

}  // namespace tools
