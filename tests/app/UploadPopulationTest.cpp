// Forty installs upload to a real ClickHouse while it is up, stopped, frozen mid-request and
// back, and while sessions are SIGKILLed during their uploads: in the end every event of every
// install's own events file is in the table exactly once after de-duplication, as it was
// recorded, and the table holds nothing else.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <set>

#include "tests/support/ClickHouseServer.h"
#include "tests/support/Population.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Row {
    std::string name;
    json params;  // compared as values: the file's reader does not keep the key order
    std::string session;
    int64_t ts = 0;
    bool operator==(const Row&) const = default;
};

// "install_id/seq" -> the row, from the table after de-duplication.
std::map<std::string, Row> TableRows(const testsupport::ClickHouseServer& ch) {
    std::map<std::string, Row> rows;
    std::string error;
    auto text = ch.Query(
        "SELECT install_id, seq, session_id, ts_ms, name, params FROM mergeboard.events FINAL "
        "FORMAT JSONEachRow",
        &error);
    EXPECT_TRUE(text) << error;
    std::istringstream in(text.value_or(""));
    for (std::string line; std::getline(in, line);) {
        json r = json::parse(line);
        std::string key = r["install_id"].get<std::string>() + "/" + r["seq"].get<std::string>();
        EXPECT_FALSE(rows.count(key)) << "FINAL keeps one row per install and number: " << key;
        rows[key] = {r["name"], json::parse(r["params"].get<std::string>()), r["session_id"],
                     std::stoll(r["ts_ms"].get<std::string>())};
    }
    return rows;
}

// Every install's session, the kills counted per install; a session not killed must end well.
class Sessions {
public:
    explicit Sessions(std::vector<population::Install> installs)
        : installs(std::move(installs)), kills(this->installs.size(), 0) {}

    // Round `session` of the installs at `who` (every one when empty).
    void Play(int session, const std::function<int(size_t)>& killAfterMs,
              const std::string& script = "", const std::vector<size_t>& who = {}) {
        std::vector<size_t> picked = who;
        if (picked.empty())
            for (size_t i = 0; i < installs.size(); ++i) picked.push_back(i);
        std::vector<population::Install> round;
        for (size_t i : picked) round.push_back(installs[i]);
        auto results =
            population::PlayRound(round, session,
                                  killAfterMs ? [&](size_t k) { return killAfterMs(picked[k]); }
                                              : std::function<int(size_t)>(),
                                  script);
        for (size_t k = 0; k < results.size(); ++k) {
            kills[picked[k]] += results[k].killed;
            if (!results[k].killed) {
                EXPECT_EQ(results[k].exitCode, 0) << "install " << picked[k];
            }
        }
    }
    int TotalKills() const {
        int n = 0;
        for (int k : kills) n += k;
        return n;
    }

    std::vector<population::Install> installs;
    std::vector<int> kills;
};

std::vector<fs::path> QueueFiles(const fs::path& data) {
    return {data / "upload_queue.jsonl", data / "upload_queue.pos"};
}

// The sessions through the collector's outages and the kills; how many kept queues were sent
// again (see 5).
int PlayThroughOutagesAndKills(testsupport::ClickHouseServer& ch, Sessions& s) {
    // 1. The collector is up: first sessions, the data question answered Yes by autoplay.
    s.Play(0, {});
    // 2. The collector is down: the events wait in each install's queue.
    ch.Stop();
    s.Play(1, {});
    // 3. The collector is back but frozen: every other install sends its backlog, which the
    //    server has received but not answered when the session is killed.
    EXPECT_TRUE(ch.Start());
    ch.Freeze(true);
    std::vector<size_t> half;
    for (size_t i = 0; i < s.installs.size(); i += 2) half.push_back(i);
    s.Play(
        2, [](size_t) { return 300; }, "", half);
    ch.Freeze(false);
    // Kept aside: the queues as they are before their backlog goes (see 5).
    for (size_t i = 0; i < s.installs.size(); i += 6)
        for (const fs::path& f : QueueFiles(s.installs[i].dataDir))
            fs::copy_file(f, f.string() + ".kept", fs::copy_options::overwrite_existing);
    // 4. Up again; a third of the sessions killed at a random moment of their run (their
    //    first frames send the backlog).
    std::mt19937 rng(7);
    std::vector<int> killAt(s.installs.size(), -1);
    for (size_t i = 0; i < s.installs.size(); ++i)
        if (i % 3 == 1) killAt[i] = std::uniform_int_distribution<int>(5, 120)(rng);
    s.Play(3, [&](size_t i) { return killAt[i]; });
    // 5. Where everything went through, the kept queues come back: the files a kill leaves
    //    after the collector took a batch but before the queue's position moved on. Those
    //    batches go again, and the table must still hold each event once.
    int replayed = 0;
    for (size_t i = 0; i < s.installs.size(); i += 6) {
        std::vector<fs::path> files = QueueFiles(s.installs[i].dataDir);
        if (killAt[i] >= 0 || fs::file_size(files[0]) != 0) continue;
        for (const fs::path& f : files) fs::rename(f.string() + ".kept", f);
        ++replayed;
    }
    // A short last session each, which delivers what the kills left queued.
    s.Play(4, {}, "wait 2\n");
    return replayed;
}

struct Tally {
    size_t fileEvents = 0, missing = 0, differing = 0, extra = 0;
};

// Every install's own events against the table: each there once and as recorded; a kill may
// leave one event in the table only (its queue written, its file not), never more per kill.
Tally CompareWithTable(const Sessions& s, const std::map<std::string, Row>& table) {
    Tally t;
    std::set<std::string> installIds;
    for (size_t i = 0; i < s.installs.size(); ++i) {
        std::set<std::string> mine;
        std::string installId;
        for (const json& e : population::ReadEvents(s.installs[i].dataDir)) {
            installId = e["install_id"];
            std::string key = installId + "/" + std::to_string(e["seq"].get<uint64_t>());
            EXPECT_TRUE(mine.insert(key).second) << "a sequence number was used twice: " << key;
            ++t.fileEvents;
            auto it = table.find(key);
            if (it == table.end()) {
                ++t.missing;
                ADD_FAILURE() << "not uploaded: install " << i << " " << e.dump();
            } else if (!(it->second == Row{e["name"], e["params"], e["session_id"], e["ts_ms"]})) {
                ++t.differing;
                ADD_FAILURE() << "uploaded differently: " << e.dump();
            }
        }
        EXPECT_TRUE(installIds.insert(installId).second) << "two installs share an id";
        size_t inTable = 0;
        for (auto it = table.lower_bound(installId + "/");
             it != table.end() && it->first.rfind(installId + "/", 0) == 0; ++it)
            ++inTable;
        if (inTable > mine.size()) t.extra += inTable - mine.size();
        EXPECT_LE(inTable, mine.size() + static_cast<size_t>(s.kills[i])) << "install " << i;
    }
    return t;
}

TEST(UploadPopulation, EveryEventArrivesExactlyOnceThroughOutagesAndKills) {
    fs::path root =
        fs::temp_directory_path() / ("mergeboard-population-" + std::to_string(getpid()));
    fs::remove_all(root);
    std::string why;
    bool skip = false;
    auto ch = testsupport::StartWithArrivals(root / "clickhouse", why, skip);
    if (skip) GTEST_SKIP() << why;
    ASSERT_TRUE(ch) << why;

    Sessions s(population::Plan(root / "installs", 40));
    population::PointAt(s.installs, ch->UploadUrl(), ch->writerKey());
    int replayed = PlayThroughOutagesAndKills(*ch, s);
    ASSERT_GE(replayed, 3);

    std::map<std::string, Row> table = TableRows(*ch);
    int64_t rawRows = testsupport::ArrivedRows(*ch);
    Tally t = CompareWithTable(s, table);
    std::cout << "population: " << s.installs.size() << " installs, " << t.fileEvents
              << " events in their files, " << table.size() << " in the table after "
              << "de-duplication (" << rawRows << " rows arrived), " << s.TotalKills()
              << " sessions killed, " << t.extra << " only in the table, " << replayed
              << " queues sent again\n";
    EXPECT_EQ(t.missing, 0u);
    EXPECT_EQ(t.differing, 0u);
    EXPECT_GE(s.TotalKills(), 20) << "the kills must have happened";
    EXPECT_GT(rawRows, static_cast<int64_t>(table.size()))
        << "batches went twice, and de-duplication folded them";
    EXPECT_GE(t.fileEvents, 40u * 20);
    ch->Stop();
    if (!HasFailure()) fs::remove_all(root);
}

}  // namespace
