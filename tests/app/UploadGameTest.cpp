// The upload as a player meets it, through the real binary: the data question decides, our own
// events tell sessions and battles apart, and a collector that is slow, failing, refusing or
// silent changes nothing in the game (its script plays through and the app quits).
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tests/app/ScriptRun.h"
#include "tests/platform/HttpTestServer.h"
#include "tests/support/Population.h"

namespace {

using apptest::Json;
namespace fs = std::filesystem;

class UploadGameTest : public apptest::ScriptTest {
protected:
    // Replaces the whole settings file in the data folder, so call it before Run and after
    // anything that clears that folder.
    void PointAt(const std::string& url) {
        std::ofstream(dir / "data" / "settings.json")
            << Json{{"analytics_url", url}, {"analytics_key", "s3cret-key"}}.dump();
    }
    // Reads what the data folder holds now. Runs of one test share the folder, so the events of
    // earlier runs are included.
    std::vector<Json> Events() { return population::ReadEvents(dir / "data"); }
    std::vector<Json> Named(const std::string& name) {
        std::vector<Json> out;
        for (Json& e : Events())
            if (e["name"] == name) out.push_back(e);
        return out;
    }
    // Counts the non-empty lines of the queue file. A file that does not exist gives 0, the same
    // as an empty one.
    size_t Queued() {
        std::ifstream in(dir / "data" / "upload_queue.jsonl");
        size_t n = 0;
        for (std::string line; std::getline(in, line);) n += !line.empty();
        return n;
    }
};

TEST_F(UploadGameTest, AfterNoNothingLeavesAndTheQueueIsEmptied) {
    test::HttpTestServer collector;
    ASSERT_TRUE(collector.ok());
    PointAt(collector.Url("/collect"));
    // The 31 s wait passes with the question still open. After No, a whole battle, a 40 s wait and
    // a pause follow, so an upload has many moments at which it could wrongly start.
    auto r =
        Run("until state=PREPARE 10\nwait 0.5\nwait 31\nclick RequestDataUI.OnClickNo\nwait 1\n"
            "tap 540 700\nwait 1\nfight\nuntil state=END 60\nwait 40\npause\n");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(collector.requests(), 0) << "nothing before the answer, nothing after No";
    EXPECT_EQ(Queued(), 0u);
    EXPECT_FALSE(Named("battle_end").empty()) << "the events stay on the device";
    EXPECT_EQ(r.errors.find("s3cret-key"), std::string::npos) << "the key is never logged";
    // The data folder still holds the No. The collector's count runs on from the first run, so 0
    // covers both.
    r = Run("wait 40\n");
    EXPECT_EQ(collector.requests(), 0) << "a later start does not ask again";
}

TEST_F(UploadGameTest, SessionsAndBattlesHaveEventsOfTheirOwn) {
    auto r = Run(apptest::ReadAll(fs::path(MERGEBOARD_SOURCE_DIR) / "examples/first_session.txt"),
                 "--seed 3 --now \"2026-05-04 12:00:00\"");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    // The two absences sit on either side of the limit: 1799 s keeps the session, while 1800 s,
    // exactly 30 minutes, begins a new one.
    r = Run("wait 1\npause\nclock +1799\nresume\nwait 1\npause\nclock +1800\nresume\nwait 1\n",
            "--now \"2026-05-05 12:00:00\"");
    ASSERT_EQ(r.exitCode, 0) << r.errors;

    std::vector<Json> starts = Named("session_start");
    ASSERT_EQ(starts.size(), 3u) << "two starts and one return after 30 minutes away";
    EXPECT_EQ(starts[0]["params"]["first"], 1);
    EXPECT_EQ(starts[1]["params"]["first"], 0);
    EXPECT_EQ(starts[2]["params"]["first"], 0);
    EXPECT_EQ(starts[1]["ts_ms"], 1777982400000) << "2026-05-05 12:00:00 as UTC milliseconds";
    // 1799 + 1800 = 3599 s. The one-second waits in between add nothing to the event times.
    EXPECT_EQ(starts[2]["ts_ms"].get<int64_t>() - starts[1]["ts_ms"].get<int64_t>(), 3599000)
        << "the device clock, as the script moved it";
    std::set<std::string> sessions;
    uint64_t lastSeq = 0;
    for (const Json& e : Events()) {
        sessions.insert(e["session_id"].get<std::string>());
        // Numbering must carry on across the restart, as these events come from both runs. With
        // lastSeq starting at 0, the first number must be at least 1.
        EXPECT_GT(e["seq"].get<uint64_t>(), lastSeq) << "numbers only grow: " << e.dump();
        lastSeq = e["seq"];
    }
    EXPECT_EQ(sessions.size(), 3u);

    // Tries count per level: the first session loses a level and plays it again.
    std::map<int, int> tries;
    int losses = 0;
    for (const Json& e : Named("battle_end")) {
        int level = e["params"]["level"];
        // A level not seen before starts at 0 in the map, so its first battle must be try 1 and a
        // replay try 2, while another level starts again at 1. This relies on the events being in
        // the order they were played.
        EXPECT_EQ(e["params"]["try"], ++tries[level]) << e.dump();
        EXPECT_GT(e["params"]["seconds"].get<double>(), 0) << e.dump();
        losses += e["params"]["result"] == "LOSE";
    }
    // Without a second level and a loss, the try numbers above would prove little.
    EXPECT_GE(tries.size(), 2u);
    EXPECT_GE(losses, 1);
}

TEST_F(UploadGameTest, ABadCollectorNeverStopsTheGame) {
    struct Case {
        const char* what;
        int status;
        bool hold, silent;
        bool keptQueued;  // the events wait for a later start
    };
    // Only 413 leaves the queue empty: that batch is given up, while a failure, a held answer or
    // silence keeps the events for later.
    for (Case c :
         {Case{"500s", 500, false, false, true}, Case{"413", 413, false, false, false},
          Case{"slow", 200, true, false, true}, Case{"never answers", 200, false, true, true}}) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's queue, answer and settings. It must come before PointAt,
        // which writes into this folder.
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        test::HttpTestServer collector;
        ASSERT_TRUE(collector.ok());
        collector.Serve(c.status, "");
        if (c.hold) collector.Hold();
        if (c.silent) collector.Silence();
        PointAt(collector.Url("/collect"));
        // autoplay answers Yes and plays on; the batches go while it plays.
        auto r = Run("autoplay 3\nwait 40\n");
        EXPECT_EQ(r.exitCode, 0) << r.errors;
        EXPECT_EQ(r.dumps.size(), 3u) << "every level was played";
        EXPECT_GE(collector.requests(), 1);
        EXPECT_EQ(Queued() > 0, c.keptQueued) << Queued();
        if (c.status == 413) {
            size_t at = r.errors.find("status 413");
            EXPECT_NE(at, std::string::npos) << r.errors;
        }
        // The answer is held until the run is over, so the game had to play through and quit
        // without it.
        if (c.hold) collector.Release();
    }
}

}  // namespace
