// The live report on a population whose figures are known: every CSV figure equals what the
// plan says the installs did; repeated events count once, bad rows are skipped and counted;
// the statistics against reference values; the comparison with the simulator.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "tests/tools/LiveFixture.h"
#include "tools/Calibrate.h"
#include "tools/Intervals.h"
#include "tools/LiveEvents.h"
#include "tools/LiveStats.h"
#include "tools/ReportCommand.h"

namespace {

namespace fs = std::filesystem;
using livetest::PlannedInstall;

// A CSV as rows of fields, the header dropped.
std::vector<std::vector<std::string>> ReadCsv(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream s(line);
        for (std::string f; std::getline(s, f, ',');) fields.push_back(f);
        if (!line.empty() && line.back() == ',') fields.push_back("");
        rows.push_back(fields);
    }
    return rows;
}

struct Tool {
    int exitCode = -1;
    std::string out, err;
};

Tool RunTool(const std::string& args, const fs::path& dir) {
    std::string cmd = std::string("\"") + MERGEBOARD_TOOLS_BIN + "\" report " + args + " > \"" +
                      (dir / "out.txt").string() + "\" 2> \"" + (dir / "err.txt").string() + "\"";
    int status = std::system(cmd.c_str());
    Tool t;
    t.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream o(dir / "out.txt"), e(dir / "err.txt");
    std::stringstream so, se;
    so << o.rdbuf();
    se << e.rdbuf();
    t.out = so.str();
    t.err = se.str();
    return t;
}

class LiveReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("mb-live-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Each install's events in a file of its own; the first file also holds a repeated event
    // and rows that are no event.
    std::string WriteFiles(const std::vector<PlannedInstall>& plan) {
        std::map<std::string, std::ofstream> files;
        std::string args;
        auto rows = livetest::Rows(plan);
        for (const livetest::Row& r : rows) {
            auto [it, added] = files.try_emplace(r.install);
            if (added) {
                fs::path p = dir / (r.install + ".jsonl");
                it->second.open(p);
                args += " \"" + p.string() + "\"";
            }
            it->second << livetest::Line(r, false) << '\n';
        }
        std::ofstream& first = files[rows.front().install];
        first << livetest::Line(rows[1], true) << '\n';  // again, values as text
        first << "{\"name\":\"lv_1\"}\n"
              << "not json\n";
        first << livetest::Line({rows[0].install, "s", 999, 5, "battle_end", {{"level", 1}}}, false)
              << '\n';
        return args;
    }

    fs::path dir;
};

using Csv = std::vector<std::vector<std::string>>;

const std::vector<std::string>* Find(const Csv& csv, const std::string& experiment,
                                     const std::string& variant, const std::string& key) {
    for (const auto& row : csv)
        if (row.size() > 2 && row[0] == experiment && row[1] == variant && row[2] == key)
            return &row;
    return nullptr;
}

// What the plan says one group did, counted plainly.
struct Expected {
    int installs = 0;
    int retained[3] = {0, 0, 0};
    std::vector<double> sessions, seconds, ads, adsPerDay;
    std::map<int, int> reached, firstTries, firstWins, winners, triesSum;
};

Expected Count(const std::vector<PlannedInstall>& plan, const std::string& variant) {
    Expected e;
    for (size_t i = 0; i < plan.size(); ++i) {
        const PlannedInstall& p = plan[i];
        if (variant != "*" && p.variant != variant) continue;
        ++e.installs;
        std::set<int> days;
        int ads = 0, levels = 0;
        for (const auto& s : p.sessions) {
            days.insert(s.day);
            ads += s.ads;
            levels += s.levelsPlayed;
            e.seconds.push_back(s.seconds);
        }
        const int n[] = {1, 3, 7};
        for (int k = 0; k < 3; ++k) e.retained[k] += days.count(n[k]);
        e.sessions.push_back(static_cast<double>(p.sessions.size()));
        e.ads.push_back(ads);
        e.adsPerDay.push_back(static_cast<double>(ads) / days.size());
        for (int l = 0; l <= levels; ++l) ++e.reached[l];
        for (int l = 0; l < levels; ++l) {
            int tries = livetest::TriesOf(static_cast<int>(i), l);
            ++e.firstTries[l];
            e.firstWins[l] += tries == 1;
            ++e.winners[l];
            e.triesSum[l] += tries;
        }
    }
    return e;
}

double Average(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / v.size();
}

double Num(const std::vector<std::string>* row, size_t field) {
    return row && field < row->size() ? std::stod((*row)[field]) : NAN;
}

void ExpectFiguresOfThePlan(const fs::path& out, const std::vector<PlannedInstall>& plan) {
    Csv metrics = ReadCsv(out / "metrics.csv"), levels = ReadCsv(out / "levels.csv");
    struct Group {
        std::string experiment, variant, planned;
    } groups[] = {{"", "", "*"}, {"price", "control", "control"}, {"price", "cheap", "cheap"}};
    for (const Group& g : groups) {
        Expected e = Count(plan, g.planned);
        SCOPED_TRACE(g.variant.empty() ? "every install" : g.variant);
        auto m = [&](const char* metric) { return Find(metrics, g.experiment, g.variant, metric); };
        EXPECT_EQ(Num(m("installs"), 4), e.installs);
        const char* retention[] = {"d1_retention", "d3_retention", "d7_retention"};
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(Num(m(retention[k]), 3), e.installs) << "every install's day is in the data";
            EXPECT_DOUBLE_EQ(Num(m(retention[k]), 4), double(e.retained[k]) / e.installs);
        }
        EXPECT_DOUBLE_EQ(Num(m("sessions_per_install"), 4), Average(e.sessions));
        EXPECT_DOUBLE_EQ(Num(m("session_seconds"), 4), Average(e.seconds));
        EXPECT_EQ(Num(m("session_seconds"), 3), e.seconds.size());
        EXPECT_DOUBLE_EQ(Num(m("ads_per_install"), 4), Average(e.ads));
        EXPECT_NEAR(Num(m("ads_per_install_day"), 4), Average(e.adsPerDay), 1e-12);
        for (const auto& [level, reached] : e.reached) {
            const std::vector<std::string>* row = nullptr;
            for (const auto& r : levels)
                if (r[0] == g.experiment && r[1] == g.variant && r[2] == std::to_string(level))
                    row = &r;
            ASSERT_TRUE(row) << "level " << level;
            EXPECT_EQ(Num(row, 3), reached) << "level " << level;
            EXPECT_DOUBLE_EQ(Num(row, 4), double(reached) / e.installs) << "level " << level;
            EXPECT_EQ(Num(row, 7), e.firstTries[level]) << "level " << level;
            EXPECT_EQ(Num(row, 8), e.firstWins[level]) << "level " << level;
            if (e.firstTries[level] > 0) {
                EXPECT_DOUBLE_EQ(Num(row, 9), double(e.firstWins[level]) / e.firstTries[level]);
                EXPECT_LE(Num(row, 10), Num(row, 9));
                EXPECT_GE(Num(row, 11), Num(row, 9));
                EXPECT_DOUBLE_EQ(Num(row, 14), double(e.triesSum[level]) / e.winners[level]);
            }
            EXPECT_EQ(Num(row, 13), e.winners[level]);
        }
    }
    // The baseline has no p-value; the other variant has one per figure.
    EXPECT_EQ((*Find(metrics, "price", "control", "d1_retention"))[7], "");
    double p = Num(Find(metrics, "price", "cheap", "d1_retention"), 7);
    EXPECT_TRUE(p >= 0 && p <= 1) << p;
}

TEST_F(LiveReportTest, FiguresEqualWhatThePopulationDid) {
    auto plan = livetest::Population();
    Tool t = RunTool(WriteFiles(plan) + " --out \"" + (dir / "out").string() + "\"", dir);
    ASSERT_EQ(t.exitCode, 0) << t.err;
    EXPECT_NE(t.out.find(std::to_string(livetest::Rows(plan).size()) +
                         " events of 12 installs (1 repeated, 3 bad rows skipped)"),
              std::string::npos)
        << t.out;
    size_t firstInstallRows = 0;
    for (const livetest::Row& r : livetest::Rows(plan))
        firstInstallRows += r.install == plan.front().id;
    // The repeated row, then the bad ones, each named by its line.
    EXPECT_NE(t.err.find(".jsonl: line " + std::to_string(firstInstallRows + 2) + ": "),
              std::string::npos)
        << t.err;
    EXPECT_NE(t.err.find("not a JSON object"), std::string::npos) << t.err;
    EXPECT_NE(t.err.find("battle_end needs a level, a result"), std::string::npos) << t.err;
    ExpectFiguresOfThePlan(dir / "out", plan);
    std::ifstream html(dir / "out" / "report.html");
    std::stringstream page;
    page << html.rdbuf();
    EXPECT_NE(page.str().find("<h2>Experiment price</h2>"), std::string::npos);
    // These battles carry no coins, as an older game's: the report is written without the
    // economy and says so.
    EXPECT_NE(t.out.find("economy per level: left out"), std::string::npos) << t.out;
    EXPECT_NE(page.str().find("the economy per level is left out"), std::string::npos);
    EXPECT_EQ(ReadCsv(dir / "out" / "economy.csv").size(),
              ReadCsv(dir / "out" / "levels.csv").size())
        << "a row per group and level, each of no install";
    EXPECT_NE(page.str().find("<svg"), std::string::npos);
}

// calibrate takes the events themselves as the report reads them: the same fit as from the CSV
// of the report's observed first-try rates.
TEST_F(LiveReportTest, CalibrateFitsTheEventsAsTheReportReadsThem) {
    auto plan = livetest::Population();
    std::string files = WriteFiles(plan);
    tools::LiveSource source;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".jsonl") source.files.push_back(entry.path().string());
    tools::LiveStats stats;
    std::vector<std::string> messages;
    std::string error;
    ASSERT_TRUE(tools::ReadLiveStats(source, stats, messages, error)) << error;
    std::vector<tools::ObservedLevel> observed;
    for (const auto& o : tools::ObservedFirstTryRates(stats))
        if (o.firstTries > 0) observed.push_back(o);
    ASSERT_FALSE(observed.empty());
    std::ofstream(dir / "observed.csv") << tools::ObservedCsv(observed);
    auto calibrate = [&](const std::string& input, const char* out, bool ok = true) {
        std::string cmd = std::string("\"") + MERGEBOARD_TOOLS_BIN + "\" calibrate " + input +
                          " --seeds 2 --jobs 2 --out \"" + (dir / out).string() + "\" 2>&1";
        std::string text;
        FILE* pipe = popen(cmd.c_str(), "r");
        for (char buf[512]; pipe && fgets(buf, sizeof buf, pipe);) text += buf;
        EXPECT_EQ((pipe ? pclose(pipe) : -1) == 0, ok) << text;
        if (!ok) return text;
        // The fit, without the skipped rows' messages before it and the time taken after it.
        size_t from = text.find("level  observed");
        return from == std::string::npos ? text : text.substr(from, text.find(" games on ") - from);
    };
    std::string fromEvents = calibrate(files, "a.json");
    EXPECT_NE(fromEvents.find("shares:"), std::string::npos) << fromEvents;
    EXPECT_EQ(fromEvents, calibrate("\"" + (dir / "observed.csv").string() + "\"", "b.json"));
    // One source of observed rates at a time.
    EXPECT_NE(calibrate(files + " \"" + (dir / "observed.csv").string() + "\"", "c.json", false)
                  .find("at most one design"),
              std::string::npos);
}

TEST_F(LiveReportTest, TheSimulatorsRatesBesideTheObserved) {
    auto plan = livetest::Population();
    // A sim.csv with known first-try rates: level L won at the first try by L of 4 games.
    std::ofstream sim(dir / "sim.csv");
    sim << "level,player,seed,tries,first_result,battle_seconds,coins_after,cleared\n";
    for (int level = 0; level < 5; ++level)
        for (int seed = 1; seed <= 4; ++seed)
            sim << level << ",sensible," << seed << ",1," << (seed <= level ? "WIN" : "LOSE")
                << ",10,100,1\n";
    sim.close();
    Tool t = RunTool(WriteFiles(plan) + " --out \"" + (dir / "out").string() +
                         "\" --design \"" MERGEBOARD_SOURCE_DIR
                         "/resources/Configs/LvDesign.json\" --sim-csv \"" +
                         (dir / "sim.csv").string() + "\"",
                     dir);
    ASSERT_EQ(t.exitCode, 0) << t.err;
    Csv compare = ReadCsv(dir / "out" / "sim_compare.csv");
    Expected e = Count(plan, "*");
    std::vector<double> observed, simulated;
    ASSERT_FALSE(compare.empty());
    for (const auto& row : compare) {
        int level = std::stoi(row[0]);
        EXPECT_EQ(std::stoi(row[1]), e.firstTries[level]);
        EXPECT_DOUBLE_EQ(std::stod(row[2]), double(e.firstWins[level]) / e.firstTries[level]);
        EXPECT_EQ(std::stoi(row[3]), 4);
        EXPECT_DOUBLE_EQ(std::stod(row[4]), level / 4.0);
        observed.push_back(std::stod(row[2]));
        simulated.push_back(level / 4.0);
    }
    Csv metrics = ReadCsv(dir / "out" / "metrics.csv");
    EXPECT_NEAR(Num(Find(metrics, "", "", "sim_correlation"), 4),
                tools::Pearson(observed, simulated), 1e-12);
    // A sim.csv of the first eight columns has no economy: its columns stay empty.
    for (const auto& row : ReadCsv(dir / "out" / "economy.csv")) {
        ASSERT_EQ(row.size(), 14u);
        EXPECT_EQ(row[9] + row[10] + row[11] + row[12] + row[13], "");
    }
}

TEST_F(LiveReportTest, TheSimulatorPlaysTheDesignWhenNoRowsAreGiven) {
    auto plan = livetest::Population();
    Tool t = RunTool(WriteFiles(plan) + " --out \"" + (dir / "out").string() +
                         "\" --design \"" MERGEBOARD_SOURCE_DIR
                         "/resources/Configs/LvDesign.json\" --levels 0-1 --seeds 1 "
                         "--players sensible --jobs 1",
                     dir);
    ASSERT_EQ(t.exitCode, 0) << t.err;
    Csv compare = ReadCsv(dir / "out" / "sim_compare.csv");
    ASSERT_EQ(compare.size(), 2u);
    for (const auto& row : compare) EXPECT_EQ(row[3], "1") << "one game a level";
}

TEST_F(LiveReportTest, BadCommandLinesAndAddressesAreRefused) {
    struct Case {
        std::string args;
        int exitCode;
        const char* says;
    } cases[] = {
        {"", 2, "give either event files or --clickhouse"},
        {"a.jsonl --clickhouse http://127.0.0.1:1/", 2, "give either"},
        {"--clickhouse-user r a.jsonl", 2, "goes with --clickhouse"},
        {"a.jsonl --seeds 3", 2, "go with --design"},
        {"--bogus", 2, "unknown option"},
        {"\"" + (dir / "missing.jsonl").string() + "\"", 1, "cannot be read"},
        {"\"" + dir.string() + "\"", 1, "is a folder"},
        {"--clickhouse \"http://127.0.0.1:1/?query=DROP%20TABLE%20x\"", 1,
         "without a path or query"},
        {"--clickhouse http://127.0.0.1:1/mergeboard", 1, "without a path or query"},
        {"--clickhouse http://analytics.example.com:8123/", 1, "only for this machine"},
        {"--clickhouse http://127.0.0.1.evil.example:8123/", 1, "only for this machine"},
        {"--clickhouse http://127.0.0.1:80@evil.example/", 1, "only for this machine"},
        {"--clickhouse http://reader:secret@127.0.0.1:1/", 1, "no user or key in the address"},
        {"--clickhouse ftp://127.0.0.1/", 1, "only https://"},
        {"--clickhouse http://127.0.0.1:1/", 1, "ClickHouse: "},
    };
    for (const Case& c : cases) {
        Tool t = RunTool(c.args + " --out \"" + (dir / "out").string() + "\"", dir);
        EXPECT_EQ(t.exitCode, c.exitCode) << c.args << "\n" << t.err;
        EXPECT_NE(t.err.find(c.says), std::string::npos) << c.args << "\n" << t.err;
        EXPECT_EQ(t.err.find("secret"), std::string::npos) << "a key is never repeated";
    }
}

TEST(LiveStatistics, AgainstReferenceValues) {
    // Wilson interval of 8 of 10, and Student's t: t = 2.228 is the 97.5 % point at 10 df.
    tools::Estimate share = tools::Share(8, 10);
    EXPECT_NEAR(share.low, 0.4902, 1e-4);
    EXPECT_NEAR(share.high, 0.9433, 1e-4);
    EXPECT_NEAR(tools::StudentTwoSidedP(2.228139, 10), 0.05, 1e-5);
    EXPECT_NEAR(tools::StudentQuantile975(10), 2.228139, 1e-5);
    EXPECT_NEAR(tools::StudentTwoSidedP(1.0, 1), 0.5, 1e-9);
    // 60 of 100 against 45 of 100: z = 2.1232, p = 0.0337.
    EXPECT_NEAR(tools::TwoProportionP(60, 100, 45, 100), 0.03374, 1e-4);
    tools::Sample a, b;
    for (double v : {1.0, 2.0, 3.0, 4.0, 5.0}) a.Add(v);
    for (double v : {2.0, 4.0, 6.0, 8.0, 10.0}) b.Add(v);
    // Welch: t = -1.897, df = 5.882, p = 0.1075.
    EXPECT_NEAR(tools::WelchP(a, b), 0.1075, 5e-4);
    tools::Estimate mean = tools::Mean(a);
    EXPECT_NEAR(mean.low, 3 - 2.776445 * std::sqrt(2.5 / 5), 1e-5);
    EXPECT_NEAR(tools::Pearson({1, 2, 3, 4}, {2, 4, 6, 8.5}), 0.9983814, 1e-6);
    EXPECT_EQ(tools::Pearson({1, 1, 1}, {1, 2, 3}), 0);
}

TEST(LiveEvents, RowsOfBothFormsAndRepeatsCountOnce) {
    tools::EventReader reader;
    std::string why;
    auto rows = livetest::Rows(livetest::Population());
    for (size_t i = rows.size(); i-- > 0;)  // any order: the set sorts by install, then seq
        EXPECT_TRUE(reader.AddLine(livetest::Line(rows[i], i % 2 == 0), why)) << why;
    EXPECT_TRUE(reader.AddLine(livetest::Line(rows[3], false), why));
    const char* bad[] = {
        R"({"install_id":"a","seq":-1,"session_id":"s","ts_ms":1,"name":"x"})",
        R"({"install_id":"a","seq":"1x","session_id":"s","ts_ms":1,"name":"x"})",
        R"({"install_id":"a","seq":1,"session_id":"s","ts_ms":1,"name":"x","params":"[1]"})",
        R"({"install_id":"a","seq":1,"session_id":"s","ts_ms":1,"name":"lv_3","params":{}})",
        R"({"install_id":"a","seq":1,"session_id":"s","ts_ms":1,"name":"battle_end",)"
        R"("params":{"level":1,"result":"DRAW","try":1}})",
        R"({"install_id":"","seq":1,"session_id":"s","ts_ms":1,"name":"x"})",
        R"({"install_id":"a","seq":1,"session_id":"s","ts_ms":1,"name":"lv_9",)"
        R"("params":{"level_in_game":4000000000}})",
        R"([1])",
        R"({"install_id":"a","seq":1,"session_id":"s","ts_ms":1,"name":"x","params":[1]})",
        R"({"install_id":"a","seq":1,"session_id":"s","ts_ms":1,"name":"x"} {})",
        R"({"install_id":"a","seq":1,"session_id":"s","ts_ms":1,"name":"lv_2",)"
        R"("params":{"level_in_game":{"n":2}}})",
    };
    for (const char* line : bad) EXPECT_FALSE(reader.AddLine(line, why)) << line;
    tools::EventSet set = reader.Finish();
    EXPECT_EQ(set.events.size(), rows.size());
    EXPECT_EQ(set.duplicates, 1);
    EXPECT_EQ(set.badRows, 11);
    // Values as text, a key written twice (the last counts) and values nested deeper.
    tools::EventReader more;
    ASSERT_TRUE(more.AddLine(R"({"install_id":"b","seq":"4","session_id":"s","ts_ms":"7",)"
                             R"("name":"lv_7","params":"{\"level_in_game\":\"7\",\"x\":[[1]]}",)"
                             R"("experiments":{"e":"a","e":"b","f":3,"g":{"h":"i"}}})",
                             why))
        << why;
    tools::EventSet one = more.Finish();
    ASSERT_EQ(one.events.size(), 1u);
    EXPECT_EQ(one.events[0].level, 7);
    EXPECT_EQ(one.events[0].seq, 4u);
    EXPECT_EQ(one.experimentSets[one.events[0].experiments], (tools::VariantSet{{"e", "b"}}));
    for (size_t i = 1; i < set.events.size(); ++i) {
        const auto &a = set.events[i - 1], &b = set.events[i];
        EXPECT_TRUE(a.install < b.install || (a.install == b.install && a.seq < b.seq));
    }
    // Observed first-try rates, for the calibration of a design.
    tools::LiveStats stats = tools::ComputeLiveStats(set);
    auto observed = tools::ObservedFirstTryRates(stats);
    Expected e = Count(livetest::Population(), "*");
    ASSERT_EQ(observed.size(), e.firstTries.size());
    for (const tools::ObservedLevel& o : observed) {
        EXPECT_EQ(o.firstTries, e.firstTries[o.level]);
        EXPECT_EQ(o.firstTryWins, e.firstWins[o.level]);
    }
}

}  // namespace
