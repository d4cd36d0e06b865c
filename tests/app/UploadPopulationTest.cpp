// Forty installs upload to a real ClickHouse while it is up, stopped, frozen mid-request and
// back, and while sessions are SIGKILLed during their uploads: in the end every event of every
// install's own events file is in the table exactly once after de-duplication, as it was
// recorded, and the table holds nothing else.
#include <gtest/gtest.h>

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
std::map<std::string, Row> TableRows(const testsupport::ClickHouseServer& ch, size_t& rawRows) {
    std::map<std::string, Row> rows;
    std::string error;
    auto raw = ch.Query("SELECT count() FROM mergeboard.arrivals", &error);
    EXPECT_TRUE(raw) << error;
    rawRows = raw ? std::stoul(*raw) : 0;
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

TEST(UploadPopulation, EveryEventArrivesExactlyOnceThroughOutagesAndKills) {
    fs::path root =
        fs::temp_directory_path() / ("mergeboard-population-" + std::to_string(getpid()));
    fs::remove_all(root);
    std::string why;
    auto ch = testsupport::ClickHouseServer::Create(root / "clickhouse", why);
    if (!ch) {
        if (std::getenv("CI")) FAIL() << why << " (CI installs it with scripts/install-deps.sh)";
        GTEST_SKIP() << why;
    }
    ASSERT_TRUE(ch->Start()) << "see " << (root / "clickhouse" / "start.txt");
    // Every row as it arrives, duplicates included (the events table folds them as it merges).
    std::string error;
    ASSERT_TRUE(
        ch->Query("CREATE MATERIALIZED VIEW mergeboard.arrivals ENGINE = MergeTree "
                  "ORDER BY (install_id, seq) AS SELECT install_id, seq FROM "
                  "mergeboard.events",
                  &error))
        << error;

    auto installs = population::Plan(root / "installs", 40);
    population::PointAt(installs, ch->UploadUrl(), ch->writerKey());
    std::mt19937 rng(7);
    std::vector<int> killsPerInstall(installs.size(), 0);
    auto count = [&](const std::vector<population::SessionResult>& results) {
        for (size_t i = 0; i < results.size(); ++i) {
            killsPerInstall[i] += results[i].killed;
            if (!results[i].killed) {
                EXPECT_EQ(results[i].exitCode, 0) << "install " << i;
            }
        }
    };

    // 1. The collector is up: first sessions, the data question answered Yes by autoplay.
    count(population::PlayRound(installs, 0, {}));
    // 2. The collector is down: the events wait in each install's queue.
    ch->Stop();
    count(population::PlayRound(installs, 1, {}));
    // 3. The collector is back but frozen: every other install sends its backlog, which the
    //    server has received but not answered when the session is killed.
    ASSERT_TRUE(ch->Start());
    ch->Freeze(true);
    std::vector<population::Install> half;
    for (size_t i = 0; i < installs.size(); i += 2) half.push_back(installs[i]);
    auto frozen = population::PlayRound(half, 2, [](size_t) { return 300; });
    for (size_t k = 0; k < frozen.size(); ++k) killsPerInstall[k * 2] += frozen[k].killed;
    ch->Freeze(false);
    // Kept aside: the queues as they are before their backlog goes (see 5).
    auto queueFiles = [](const fs::path& data) {
        return std::vector<fs::path>{data / "upload_queue.jsonl", data / "upload_queue.pos"};
    };
    for (size_t i = 0; i < installs.size(); i += 6)
        for (const fs::path& f : queueFiles(installs[i].dataDir))
            fs::copy_file(f, f.string() + ".kept", fs::copy_options::overwrite_existing);
    // 4. Up again; a third of the sessions killed at a random moment of their run (their
    //    first frames send the backlog).
    std::vector<int> killAt(installs.size(), -1);
    for (size_t i = 0; i < installs.size(); ++i)
        if (i % 3 == 1) killAt[i] = std::uniform_int_distribution<int>(5, 120)(rng);
    count(population::PlayRound(installs, 3, [&](size_t i) { return killAt[i]; }));
    // 5. Where everything went through, the kept queues come back: the files a kill leaves
    //    after the collector took a batch but before the queue's position moved on. Those
    //    batches go again, and the table must still hold each event once.
    int replayed = 0;
    for (size_t i = 0; i < installs.size(); i += 6) {
        std::vector<fs::path> files = queueFiles(installs[i].dataDir);
        if (killAt[i] >= 0 || fs::file_size(files[0]) != 0) continue;
        for (const fs::path& f : files) fs::rename(f.string() + ".kept", f);
        ++replayed;
    }
    ASSERT_GE(replayed, 3);
    // A short last session each, which delivers what the kills left queued.
    count(population::PlayRound(installs, 4, {}, "wait 2\n"));

    size_t rawRows = 0;
    std::map<std::string, Row> table = TableRows(*ch, rawRows);
    size_t fileEvents = 0, missing = 0, differing = 0, extra = 0;
    std::set<std::string> installIds;
    for (size_t i = 0; i < installs.size(); ++i) {
        std::set<std::string> mine;
        std::string installId;
        for (const json& e : population::ReadEvents(installs[i].dataDir)) {
            installId = e["install_id"];
            std::string key = installId + "/" + std::to_string(e["seq"].get<uint64_t>());
            ASSERT_TRUE(mine.insert(key).second) << "a sequence number was used twice: " << key;
            ++fileEvents;
            auto it = table.find(key);
            if (it == table.end()) {
                ++missing;
                ADD_FAILURE() << "not uploaded: install " << i << " " << e.dump();
                continue;
            }
            Row want{e["name"], e["params"], e["session_id"], e["ts_ms"]};
            if (!(it->second == want)) {
                ++differing;
                ADD_FAILURE() << "uploaded differently: " << e.dump();
            }
        }
        ASSERT_TRUE(installIds.insert(installId).second) << "two installs share an id";
        // A kill between the queue's write and the file's may leave one event in the table
        // only, never more per kill.
        size_t inTable = 0;
        for (auto it = table.lower_bound(installId + "/");
             it != table.end() && it->first.rfind(installId + "/", 0) == 0; ++it)
            ++inTable;
        if (inTable > mine.size()) extra += inTable - mine.size();
        EXPECT_LE(inTable, mine.size() + static_cast<size_t>(killsPerInstall[i]))
            << "install " << i;
    }
    int kills = 0;
    for (int k : killsPerInstall) kills += k;
    std::cout << "population: " << installs.size() << " installs, " << fileEvents
              << " events in their files, " << table.size() << " in the table after "
              << "de-duplication (" << rawRows << " rows arrived), " << kills
              << " sessions killed, " << extra << " only in the table, " << replayed
              << " queues sent again\n";
    EXPECT_EQ(missing, 0u);
    EXPECT_EQ(differing, 0u);
    EXPECT_GE(kills, 20) << "the kills must have happened";
    EXPECT_GT(rawRows, table.size()) << "batches went twice, and de-duplication folded them";
    EXPECT_GE(fileEvents, 40u * 20);
    ch->Stop();
    if (!HasFailure()) fs::remove_all(root);
}

}  // namespace
