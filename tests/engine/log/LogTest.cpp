// The log: lines reach standard error, the log file (flushed per line) and the sink, never
// standard output.
#include "engine/log/Log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Returns the exact bytes of the file. A file that cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Sends one of the process's standard streams to a file while it lives.
class Capture {
public:
    Capture(int fd, const fs::path& file) : fd_(fd) {
        // Text still buffered from before must go to the real stream, not into the capture file.
        std::fflush(nullptr);
        // The copy keeps the original stream open, so the destructor can put it back.
        saved_ = dup(fd);
        std::FILE* f = std::fopen(file.c_str(), "w");
        // After this the stream's descriptor refers to the file by itself, so closing f ends only
        // the extra handle.
        dup2(fileno(f), fd);
        std::fclose(f);
    }
    ~Capture() {
        // Flushes before the switch back, or buffered output would miss the file and land on the
        // real stream.
        std::fflush(nullptr);
        dup2(saved_, fd_);
        close(saved_);
    }

private:
    int fd_;
    int saved_;
};

class LogTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("mergeboard-log-" + std::to_string(getpid()));
        // Clears what an earlier run with the same process id may have left. The folder is not
        // created here; each test does that or lets the log do it.
        fs::remove_all(dir_);
    }
    // The log's file, sink and quiet flag outlive a test. The sinks here hold references to the
    // test's local variables, so they must be removed before another line is logged.
    void TearDown() override {
        Log::CloseFile();
        Log::SetSink(nullptr);
        Log::SetQuiet(false);
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(LogTest, LinesReachStderrFileAndSinkButNotStdout) {
    fs::path logFile = dir_ / "logs" / "game.log";  // the folder does not exist yet
    std::vector<std::pair<LogLevel, std::string>> seen;
    Log::SetSink([&](LogLevel level, std::string_view text) { seen.emplace_back(level, text); });
    // Must come before the captures: opening the log creates the missing folders, and the capture
    // files go into one of them.
    ASSERT_TRUE(Log::OpenFile(logFile.string()));
    {
        // The inner block ends both captures before their files are read below.
        Capture out(STDOUT_FILENO, dir_ / "stdout.txt");
        Capture err(STDERR_FILENO, dir_ / "stderr.txt");
        Log::Info("hello");
        Log::Warning("low coins");
        Log::Error("bad row 3");
        // Flushed per line: the file holds every line while it is still open.
        EXPECT_EQ(ReadFile(logFile), "[info] hello\n[warning] low coins\n[error] bad row 3\n");
    }
    EXPECT_EQ(ReadFile(dir_ / "stdout.txt"), "");
    EXPECT_EQ(ReadFile(dir_ / "stderr.txt"),
              "[info] hello\n[warning] low coins\n[error] bad row 3\n");
    std::vector<std::pair<LogLevel, std::string>> expected = {{LogLevel::Info, "hello"},
                                                              {LogLevel::Warning, "low coins"},
                                                              {LogLevel::Error, "bad row 3"}};
    EXPECT_EQ(seen, expected);
}

TEST_F(LogTest, QuietSilencesStderrOnlyAndClosedFileOrRemovedSinkGetNothing) {
    fs::path logFile = dir_ / "game.log";
    fs::create_directories(dir_);
    // The log must append: this line is expected to be still there, ahead of the new one.
    std::ofstream(logFile) << "earlier run\n";
    int sinkLines = 0;
    Log::SetSink([&](LogLevel, std::string_view) { ++sinkLines; });
    ASSERT_TRUE(Log::OpenFile(logFile.string()));
    {
        Capture err(STDERR_FILENO, dir_ / "stderr.txt");
        Log::SetQuiet(true);
        Log::Info("kept in the file");
        Log::CloseFile();
        Log::SetSink(nullptr);
        // No way out is left for this line: standard error is quiet, the file is closed and the
        // sink is gone. The sink count therefore stays at 1.
        Log::Error("after close");
    }
    EXPECT_EQ(ReadFile(dir_ / "stderr.txt"), "");
    EXPECT_EQ(ReadFile(logFile), "earlier run\n[info] kept in the file\n");
    EXPECT_EQ(sinkLines, 1);
}

TEST_F(LogTest, FileThatCannotBeOpenedIsReported) {
    fs::create_directories(dir_ / "a-folder");
    std::vector<std::string> errors;
    Log::SetQuiet(true);
    Log::SetSink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error) errors.emplace_back(text);
    });
    // A folder cannot be opened for writing, so this fails whatever the user's rights are.
    EXPECT_FALSE(Log::OpenFile((dir_ / "a-folder").string()));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("a-folder"), std::string::npos);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(LogTest, AFullFileBecomesTheOlderOneAndANewOneStarts) {
    fs::create_directories(dir_);
    fs::path path = dir_ / "game.log";
    std::ofstream(path) << std::string(900, '#') << "\n";  // a file left by an earlier run
    Log::SetQuiet(true);
    ASSERT_TRUE(Log::OpenFile(path.string(), 1000));
    // The lines add 10 * 14 + 90 * 15 = 1490 bytes to the 901 already there. That is 2391, more
    // than two files of 1000, so the file must be turned over at least twice and the '#' text is
    // pushed out.
    for (int i = 0; i < 100; ++i) Log::Info("line " + std::to_string(i));
    Log::CloseFile();
    // At most two files of about the limit, the newest lines in the current one.
    EXPECT_LE(fs::file_size(path), 1000u + 64);
    // The extra 64 bytes leave room for a line that crosses the limit.
    EXPECT_LE(fs::file_size(dir_ / "game.log.1"), 1000u + 64);
    EXPECT_FALSE(fs::exists(dir_ / "game.log.1.1"));
    EXPECT_NE(ReadFile(path).find("[info] line 99\n"), std::string::npos);
    EXPECT_EQ(ReadFile(dir_ / "game.log.1").find('#'), std::string::npos)
        << "the older file is replaced, not kept for ever";
}

}  // namespace
}  // namespace engine
