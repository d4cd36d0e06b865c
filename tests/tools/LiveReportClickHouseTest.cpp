// The report read from a real ClickHouse gives the same CSVs as the same events read from
// files, with repeated uploads counted once; the report runs as a read-only user with its key
// from the environment, and a wrong key is a clear failure.
#include <gtest/gtest.h>

#include "tests/tools/ToolsRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/ClickHouseServer.h"
#include "tests/tools/LiveFixture.h"

namespace {

namespace fs = std::filesystem;

using toolstest::ReadAll;

int Report(const std::string& env, const std::string& args, const fs::path& dir, std::string& err) {
    std::string cmd = env + " \"" + MERGEBOARD_TOOLS_BIN + "\" report " + args + " > \"" +
                      (dir / "out.txt").string() + "\" 2> \"" + (dir / "err.txt").string() + "\"";
    int status = std::system(cmd.c_str());
    err = ReadAll(dir / "err.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LiveReportClickHouse, SameReportAsTheFilesWithRepeatsOnce) {
    fs::path dir = fs::temp_directory_path() / ("mb-live-ch-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string why;
    bool skip = false;
    auto server = testsupport::StartWithArrivals(dir / "server", why, skip);
    if (skip) GTEST_SKIP() << why;
    ASSERT_TRUE(server) << why;

    auto rows = livetest::Rows(livetest::Population());
    std::string files, batch, again;
    {
        std::ofstream file(dir / "events.jsonl");
        for (size_t i = 0; i < rows.size(); ++i) {
            file << livetest::Line(rows[i], false) << '\n';
            batch += livetest::Line(rows[i], true) + '\n';
            if (i % 7 == 0) again += livetest::Line(rows[i], true) + '\n';  // sent twice
        }
    }
    std::string answer;
    const char* insert = "INSERT INTO mergeboard.events FORMAT JSONEachRow";
    ASSERT_EQ(server->Post(insert, batch, answer), 200) << answer;
    ASSERT_EQ(server->Post(insert, again, answer), 200) << answer;

    std::string err;
    ASSERT_EQ(Report("",
                     "\"" + (dir / "events.jsonl").string() + "\" --out \"" +
                         (dir / "files").string() + "\"",
                     dir, err),
              0)
        << err;
    ASSERT_EQ(
        Report("MERGEBOARD_CLICKHOUSE_KEY=" + server->readerKey(),
               "--clickhouse " + server->BaseUrl() +
                   " --clickhouse-user mergeboard_reader --out \"" + (dir / "db").string() + "\"",
               dir, err),
        0)
        << err;
    for (const char* csv : {"metrics.csv", "levels.csv"}) {
        std::string fromFiles = ReadAll(dir / "files" / csv), fromDb = ReadAll(dir / "db" / csv);
        EXPECT_FALSE(fromFiles.empty());
        EXPECT_EQ(fromDb, fromFiles) << csv;
    }
    EXPECT_NE(ReadAll(dir / "out.txt").find(std::to_string(rows.size()) + " events of 12 installs"),
              std::string::npos)
        << ReadAll(dir / "out.txt");

    // A wrong key: the server's refusal, and the key is not repeated.
    EXPECT_EQ(
        Report("MERGEBOARD_CLICKHOUSE_KEY=wrong-key-123",
               "--clickhouse " + server->BaseUrl() +
                   " --clickhouse-user mergeboard_reader --out \"" + (dir / "bad").string() + "\"",
               dir, err),
        1);
    EXPECT_NE(err.find("ClickHouse answered with status"), std::string::npos) << err;
    EXPECT_EQ(err.find("wrong-key-123"), std::string::npos) << err;
    server->Stop();
    fs::remove_all(dir);
}

}  // namespace
