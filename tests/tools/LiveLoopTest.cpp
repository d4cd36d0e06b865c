// The live loop end to end: forty headless installs of several seeds and player models, in two
// experiments served by the remote configuration, play sessions spread over simulated days and
// upload to a real ClickHouse; `report --clickhouse`, run as the read-only user, must give the
// funnel, tries, first-try win rates and retention that the driver's own output says those
// players had, for every install and for each experiment's variants, with the balance after
// each level. The expected figures come from what the driver printed (its autoplay lines, its
// dump, the --now of each session), never from the events, so a fault in the envelope, the
// upload or the report shows.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ClickHouseServer.h"
#include "tests/support/Population.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Two experiments in the remote configuration's format; their values change the start balance
// and how soon the result screen's "no thanks" shows. The second is for new installs only:
// those whose first start is before its start date stay out of it.
const char* const kRemote = R"({"Experiments": [
  {"id": "start_coin", "audience": "all", "variants": [
    {"name": "control", "weight": 50, "values": {}},
    {"name": "rich", "weight": 50, "values": {"StartCoin": 2000}}]},
  {"id": "no_thanks_delay", "audience": "new", "start": "2027-01-12 00:00:00", "variants": [
    {"name": "control", "weight": 50, "values": {}},
    {"name": "quick", "weight": 50, "values": {"TimeDelayNoThank": 2}}]}]})";

// The data's last day: later sessions of the plan are not played, so that D7 is out of reach
// for the installs that started last.
const char* const kLastSession = "2027-01-19 23:59:59";

// What one install did, as its driver printed it.
struct Played {
    std::vector<std::pair<int, bool>> battles;  // level and won, in the order played
    std::vector<double> coins;                  // the balance once each one's result was left
    std::set<int64_t> days;                     // UTC days of its sessions
    std::map<std::string, std::string> variants;
};

int64_t UtcDay(const std::string& when) {
    std::tm tm{};
    EXPECT_NE(strptime(when.c_str(), "%Y-%m-%d %H:%M:%S", &tm), nullptr) << when;
    return static_cast<int64_t>(timegm(&tm)) / 86400;
}

Played ReadDriverOutput(const population::Install& in, int sessions) {
    Played p;
    for (int s = 0; s < sessions; ++s) {
        p.days.insert(UtcDay(in.sessionTimes[s]));
        std::istringstream out(population::SessionOutput(in, s));
        bool dumped = false;
        for (std::string line; std::getline(out, line);) {
            json j = json::parse(line, nullptr, false);
            if (!j.is_object()) continue;
            if (j.contains("result") && j.contains("level") && !j.contains("scene")) {
                p.battles.emplace_back(j["level"].get<int>(), j["result"] == "WIN");
                p.coins.push_back(j["coins"].get<double>());
            } else if (j.contains("scene")) {
                dumped = true;
                p.variants.clear();
                json experiments = j.value("experiments", json::object());
                for (const auto& [id, variant] : experiments.items())
                    if (!variant.get<std::string>().empty()) p.variants[id] = variant;
            }
        }
        EXPECT_TRUE(dumped) << in.dataDir << " session " << s;
    }
    return p;
}

// Figures of a group as the report's CSVs name them: "metric" -> value, and per level
// "level L column" -> value.
using Figures = std::map<std::string, double>;

void AddLevelFigures(const std::vector<const Played*>& group, int maxLevel, Figures& f) {
    for (int level = 0; level <= maxLevel; ++level) {
        double reached = 0, firstTries = 0, firstWins = 0, winners = 0, tries = 0;
        for (const Played* p : group) {
            int standsAt = 0, battles = 0;
            bool seen = false, won = false;
            for (auto [l, w] : p->battles) {
                standsAt = std::max(standsAt, l + (w ? 1 : 0));
                if (l != level || won) continue;
                if (!seen) firstWins += w;
                seen = true;
                ++battles;
                won = w;
            }
            reached += standsAt >= level;
            firstTries += seen;
            if (won) {
                ++winners;
                tries += battles;
            }
        }
        std::string at = "level " + std::to_string(level) + " ";
        f[at + "reached"] = reached;
        f[at + "reached_share"] = reached / static_cast<double>(group.size());
        f[at + "first_tries"] = firstTries;
        f[at + "first_try_wins"] = firstWins;
        if (firstTries > 0) f[at + "first_try_rate"] = firstWins / firstTries;
        f[at + "winners"] = winners;
        if (winners > 0) f[at + "mean_tries"] = tries / winners;
        f["first_tries"] += firstTries;
        f["first_try_wins"] += firstWins;
    }
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The economy the report can know: every level's first try has its prices; a level with a
// battle after its last has the balance after it, which the driver printed for that last one.
void AddEconomyFigures(const std::vector<const Played*>& group, int maxLevel, Figures& f) {
    for (int level = 0; level <= maxLevel; ++level) {
        double priced = 0;
        std::vector<double> after;
        for (const Played* p : group) {
            int last = -1;
            for (size_t b = 0; b < p->battles.size(); ++b)
                if (p->battles[b].first == level) last = static_cast<int>(b);
            priced += last >= 0;
            if (last >= 0 && last + 1 < static_cast<int>(p->battles.size()))
                after.push_back(p->coins[last]);
        }
        std::string at = "level " + std::to_string(level) + " ";
        f[at + "price_installs"] = priced;
        f[at + "whole_installs"] = static_cast<double>(after.size());
        if (!after.empty()) f[at + "coins_after"] = Median(after);
    }
}

Figures Expected(const std::vector<const Played*>& group, int64_t lastDay, int maxLevel) {
    Figures f;
    f["installs"] = static_cast<double>(group.size());
    const int days[] = {1, 3, 7};
    for (int d : days) {
        double eligible = 0, retained = 0;
        for (const Played* p : group) {
            int64_t day = *p->days.begin() + d;
            if (day > lastDay) continue;
            ++eligible;
            retained += p->days.count(day);
        }
        std::string name = "d" + std::to_string(d) + "_retention";
        f[name + " n"] = eligible;
        if (eligible > 0) f[name] = retained / eligible;
    }
    AddLevelFigures(group, maxLevel, f);
    AddEconomyFigures(group, maxLevel, f);
    if (f["first_tries"] > 0) f["first_try_win_rate"] = f["first_try_wins"] / f["first_tries"];
    f.erase("first_tries");
    f.erase("first_try_wins");
    return f;
}

// A CSV of the report as rows of column -> text (no field of these holds a comma).
std::vector<std::map<std::string, std::string>> ReadCsv(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> header;
    std::vector<std::map<std::string, std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        std::vector<std::string> cells;
        std::stringstream s(line);
        for (std::string cell; std::getline(s, cell, ',');) cells.push_back(cell);
        if (line.back() == ',') cells.emplace_back();
        if (header.empty()) {
            header = cells;
            continue;
        }
        std::map<std::string, std::string> row;
        for (size_t i = 0; i < header.size() && i < cells.size(); ++i) row[header[i]] = cells[i];
        rows.push_back(std::move(row));
    }
    return rows;
}

// The report's figures by group ("" for every install, else "experiment=variant").
std::map<std::string, Figures> ReportFigures(const fs::path& dir) {
    std::map<std::string, Figures> out;
    auto group = [](const std::map<std::string, std::string>& r) {
        return r.at("experiment").empty() ? std::string()
                                          : r.at("experiment") + "=" + r.at("variant");
    };
    for (const auto& r : ReadCsv(dir / "metrics.csv")) {
        const std::string& metric = r.at("metric");
        if (metric != "installs" && metric != "first_try_win_rate" &&
            metric.find("_retention") == std::string::npos)
            continue;
        Figures& f = out[group(r)];
        if (r.at("n") != "0") f[metric] = std::stod(r.at("value"));
        if (metric.find("_retention") != std::string::npos) f[metric + " n"] = std::stod(r.at("n"));
    }
    for (const auto& r : ReadCsv(dir / "levels.csv")) {
        Figures& f = out[group(r)];
        std::string at = "level " + r.at("level") + " ";
        for (const char* column :
             {"reached", "reached_share", "first_tries", "first_try_wins", "winners"})
            f[at + column] = std::stod(r.at(column));
        // A rate or mean of nothing is written as 0; only those of something are compared.
        if (r.at("first_tries") != "0")
            f[at + "first_try_rate"] = std::stod(r.at("first_try_rate"));
        if (r.at("winners") != "0") f[at + "mean_tries"] = std::stod(r.at("mean_tries"));
    }
    for (const auto& r : ReadCsv(dir / "economy.csv")) {
        Figures& f = out[group(r)];
        std::string at = "level " + r.at("level") + " ";
        for (const char* column : {"price_installs", "whole_installs"})
            f[at + column] = std::stod(r.at(column));
        if (r.at("whole_installs") != "0") f[at + "coins_after"] = std::stod(r.at("coins_after"));
    }
    return out;
}

std::string RunCommand(const std::string& cmd, const fs::path& out, int& exitCode) {
    int status = std::system((cmd + " > '" + out.string() + "' 2>&1").c_str());
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Plays the plan's sessions up to kLastSession, round by round; how many each install played.
std::vector<int> PlayPopulation(std::vector<population::Install>& installs) {
    std::vector<int> played(installs.size(), 0);
    for (population::Install& in : installs)
        while (!in.sessionTimes.empty() && in.sessionTimes.back() > kLastSession)
            in.sessionTimes.pop_back();
    for (int s = 0;; ++s) {
        std::vector<population::Install> round;
        std::vector<size_t> who;
        for (size_t i = 0; i < installs.size(); ++i)
            if (static_cast<int>(installs[i].sessionTimes.size()) > s) {
                round.push_back(installs[i]);
                who.push_back(i);
            }
        if (round.empty()) return played;
        auto results = population::PlayRound(round, s, {});
        for (size_t k = 0; k < round.size(); ++k) {
            EXPECT_EQ(results[k].exitCode, 0) << round[k].dataDir << " session " << s;
            ++played[who[k]];
        }
    }
}

// The figures the report must give, by group, from each install's driver output alone.
std::map<std::string, Figures> ExpectedByGroup(const std::vector<population::Install>& installs,
                                               const std::vector<int>& sessions, int& battles) {
    std::vector<Played> played;
    int64_t lastDay = 0;
    int maxLevel = 0;
    for (size_t i = 0; i < installs.size(); ++i) {
        played.push_back(ReadDriverOutput(installs[i], sessions[i]));
        lastDay = std::max(lastDay, *played.back().days.rbegin());
        battles += static_cast<int>(played.back().battles.size());
        for (auto [l, w] : played.back().battles) maxLevel = std::max(maxLevel, l + (w ? 1 : 0));
    }
    std::map<std::string, std::vector<const Played*>> groups;
    for (const Played& p : played) {
        groups[""].push_back(&p);
        for (const auto& [id, variant] : p.variants) groups[id + "=" + variant].push_back(&p);
    }
    std::map<std::string, Figures> out;
    for (const auto& [g, members] : groups) out[g] = Expected(members, lastDay, maxLevel);
    return out;
}

void ExpectSameFigures(const std::string& group, const Figures& want, const Figures& got) {
    for (const auto& [name, value] : want) {
        auto it = got.find(name);
        if (it == got.end())
            ADD_FAILURE() << "group '" << group << "': the report has no " << name;
        else
            // Balances run to 1e13 and more: the driver prints them as the game's floats.
            EXPECT_NEAR(it->second, value, std::max(1e-9, std::abs(value) * 1e-7))
                << "group '" << group << "': " << name;
    }
    for (const auto& [name, value] : got)
        EXPECT_TRUE(want.count(name)) << "group '" << group << "': unexpected " << name;
}

// A quit waits only so long for its last batch, and a busy machine may answer later: an
// install whose queue still holds events has one short session more on its last day, which
// sends them and plays nothing. How many needed it.
size_t DeliverTheRest(const std::vector<population::Install>& installs,
                      const std::vector<int>& sessions) {
    std::vector<population::Install> late;
    for (size_t i = 0; i < installs.size(); ++i) {
        std::error_code ec;
        if (fs::file_size(installs[i].dataDir / "upload_queue.jsonl", ec) == 0) continue;
        late.push_back(installs[i]);
        late.back().sessionTimes = {installs[i].sessionTimes[sessions[i] - 1]};
    }
    for (const auto& r : population::PlayRound(late, 99, {}, "wait 2\n")) EXPECT_EQ(r.exitCode, 0);
    return late.size();
}

TEST(LiveLoop, TheReportFromClickHouseSaysWhatThePlayersDid) {
    auto started = std::chrono::steady_clock::now();
    fs::path root =
        fs::temp_directory_path() / ("mergeboard-live-loop-" + std::to_string(getpid()));
    fs::remove_all(root);
    std::string why, error;
    bool skip = false;
    auto ch = testsupport::StartWithArrivals(root / "clickhouse", why, skip);
    if (skip) GTEST_SKIP() << why;
    ASSERT_TRUE(ch) << why;

    auto installs = population::Plan(root / "installs", 40);
    std::ofstream(root / "remote.json") << kRemote;
    for (population::Install& in : installs) {
        in.extraArgs = {"--remote-config", (root / "remote.json").string()};
        in.afterAutoplay = "dump\n";
    }
    population::PointAt(installs, ch->UploadUrl(), ch->writerKey());
    std::vector<int> sessions = PlayPopulation(installs);
    size_t late = DeliverTheRest(installs, sessions);

    // A quarter of the rows sent again, as an upload retried after a lost answer sends them.
    ASSERT_TRUE(
        ch->Query("INSERT INTO mergeboard.events SELECT * FROM mergeboard.events "
                  "WHERE seq % 4 = 0",
                  &error))
        << error;

    int battles = 0;
    std::map<std::string, Figures> expected = ExpectedByGroup(installs, sessions, battles);
    ASSERT_EQ(expected.size(), 5u) << "every install in start_coin, some in no_thanks_delay";
    ASSERT_LT(expected["no_thanks_delay=control"]["installs"] +
                  expected["no_thanks_delay=quick"]["installs"],
              static_cast<double>(installs.size()))
        << "installs that started before the second experiment stay out of it";

    // The report, as the read-only user with its key in the environment.
    setenv("MERGEBOARD_CLICKHOUSE_KEY", ch->readerKey().c_str(), 1);
    int exitCode = -1;
    std::string said = RunCommand(
        "'" + std::string(MERGEBOARD_TOOLS_BIN) + "' report --clickhouse " + ch->BaseUrl() +
            " --clickhouse-user mergeboard_reader --out '" + (root / "report").string() + "'",
        root / "report.txt", exitCode);
    unsetenv("MERGEBOARD_CLICKHOUSE_KEY");
    ASSERT_EQ(exitCode, 0) << said;
    std::map<std::string, Figures> report = ReportFigures(root / "report");

    std::set<std::string> reportGroups, expectedGroups;
    for (const auto& [g, f] : report) reportGroups.insert(g);
    for (const auto& [g, f] : expected) expectedGroups.insert(g);
    EXPECT_EQ(reportGroups, expectedGroups);
    for (const auto& [g, want] : expected) ExpectSameFigures(g, want, report[g]);

    int64_t arrived = testsupport::ArrivedRows(*ch), distinct = testsupport::DistinctEvents(*ch);
    ASSERT_TRUE(arrived > 0 && distinct > 0);
    EXPECT_GT(arrived, distinct) << "the repeated rows arrived";
    EXPECT_NE(said.find(std::to_string(distinct) +
                        " events of 40 installs (0 repeated, 0 bad rows skipped)"),
              std::string::npos)
        << said;
    int total = 0;
    for (int s : sessions) total += s;
    std::cout << "live loop: " << installs.size() << " installs, " << total << " sessions, "
              << battles << " battles, " << distinct << " events in the table (" << arrived
              << " rows arrived, " << arrived - distinct << " duplicates folded), " << late
              << " queues sent by a session more, "
              << std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now() - started)
                     .count()
              << " ms\n";
    ch->Stop();
    if (!HasFailure()) fs::remove_all(root);
}

}  // namespace
