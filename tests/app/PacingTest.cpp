// Headless frames and the wall clock: while a remote-configuration fetch is in flight, frames
// keep pace with real time, so a script waiting for the game scene sees the fetch answer within
// its game-time limit.
#include <chrono>
#include <thread>

#include "tests/app/ScriptRun.h"
#include "tests/platform/HttpTestServer.h"

namespace apptest {
namespace {

class PacingTest : public ScriptTest {};

TEST_F(PacingTest, FramesKeepPaceWithTheClockWhileAFetchIsInFlight) {
    // Without a fetch the loading takes its frames as fast as they run.
    RunResult alone = Run("until scene=GamePlay 30\ndump\n");
    ASSERT_EQ(alone.exitCode, 0) << alone.errors;
    double loadingSeconds = alone.dumps.at(0)["frame"].get<double>() / 60;
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");

    test::HttpTestServer server;
    ASSERT_TRUE(server.ok());
    server.Serve(200, R"({"StartCoin":777})");
    server.Hold();
    std::ofstream(dir / "data" / "settings.json")
        << R"({"remote_config_url":")" << server.Url("/config") << R"("})";
    constexpr double kAnswerAfter = 1.0;
    std::thread release([&] {
        for (int i = 0; i < 500 && server.requests() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::duration<double>(kAnswerAfter));
        server.Release();
    });
    auto start = std::chrono::steady_clock::now();
    RunResult r = Run("until scene=GamePlay 30\ndump\nprefs\n");
    double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    release.join();

    ASSERT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_EQ(r.dumps[0]["scene"], "GamePlay");
    EXPECT_EQ(r.dumps[1]["rc_StartCoin"], 777) << "the fetched values arrived";
    // Game time never runs ahead of real time while the answer is awaited; the loading that
    // follows runs at full speed again.
    double gameSeconds = r.dumps[0]["frame"].get<double>() / 60;
    EXPECT_GE(gameSeconds, kAnswerAfter - 0.1);
    EXPECT_LE(gameSeconds, real + loadingSeconds + 0.1);
}

}  // namespace
}  // namespace apptest
