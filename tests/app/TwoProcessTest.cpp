// Two games on one data folder, through the real binary: while one plays, a second start is
// refused with its own exit code and writes nothing, or with --copy-if-open plays a copy of the
// save and still writes nothing; the first's progress is whole, and a killed owner's lock goes
// with it, so the next start plays on from its last commit.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>

#include "app/DataFolderClaim.h"
#include "tests/app/ScriptRun.h"

namespace apptest {
namespace {

// A game that stays open: its script comes from a pipe, a command at a time.
class OpenGame {
public:
    explicit OpenGame(const fs::path& data) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            close(in[1]);
            close(out[0]);
            execl(MERGEBOARD_BIN, MERGEBOARD_BIN, "--headless", "--data-dir", data.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        in_ = in[1];
        out_ = fdopen(out[0], "r");
    }
    ~OpenGame() {
        if (pid_ > 0) Kill();
        if (out_) fclose(out_);
    }

    // Sends the commands and reads one JSON line per command that prints one.
    std::vector<Json> Send(const std::string& commands, int lines) {
        std::string text = commands;
        if (write(in_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return {};
        std::vector<Json> got;
        char buf[1 << 16];
        while (static_cast<int>(got.size()) < lines && out_ && fgets(buf, sizeof buf, out_))
            if (buf[0] == '{') got.push_back(Json::parse(buf, nullptr, false));
        return got;
    }
    void Kill() {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        close(in_);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int in_ = -1;
    FILE* out_ = nullptr;
};

// Every file of the folder and its bytes, but the shared-memory index of the store's log,
// which a reader may mark.
std::map<std::string, std::string> Files(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name.size() > 4 && name.substr(name.size() - 4) == "-shm") continue;
        files[name] = ReadAll(e.path());
    }
    return files;
}

// The names of the files that differ between two looks at a folder.
std::string Changed(const std::map<std::string, std::string>& before,
                    const std::map<std::string, std::string>& after) {
    std::string names;
    for (const auto& [name, bytes] : after)
        if (!before.count(name) || before.at(name) != bytes) names += name + " ";
    for (const auto& [name, bytes] : before)
        if (!after.count(name)) names += name + " (gone) ";
    return names;
}

class TwoProcessTest : public ScriptTest {};

TEST_F(TwoProcessTest, TheSecondIsRefusedOrPlaysACopyAndTheFirstKeepsItsProgress) {
    fs::path data = dir / "data";
    OpenGame first(data);
    std::vector<Json> played = first.Send("autoplay 3\nprefs\n", 4);
    ASSERT_EQ(played.size(), 4u);
    const Json ownersSave = played[3];
    int wins = 0;
    for (int i = 0; i < 3; ++i) wins += played[i].value("result", "") == "WIN";
    ASSERT_EQ(ownersSave.value("lv", 0), wins);
    auto untouched = Files(data);

    RunResult refused = Run("autoplay 2\ndump\n");
    EXPECT_EQ(refused.exitCode, app::kFolderInUseExit) << refused.errors;
    EXPECT_TRUE(refused.dumps.empty());
    EXPECT_NE(refused.errors.find("is already open in another mergeboard"), std::string::npos)
        << refused.errors;
    EXPECT_EQ(Changed(untouched, Files(data)), "") << "a refused start wrote to the folder";

    RunResult copy = Run("prefs\nautoplay 2\nprefs\n", "--copy-if-open");
    ASSERT_EQ(copy.exitCode, 0) << copy.errors;
    ASSERT_EQ(copy.dumps.size(), 4u) << copy.errors;
    EXPECT_EQ(copy.dumps[0]["lv"], ownersSave["lv"]) << "the copy starts from the owner's save";
    EXPECT_EQ(copy.dumps[0]["coin"], ownersSave["coin"]);
    EXPECT_NE(copy.dumps[3], copy.dumps[0]) << "the copy played on";
    EXPECT_NE(copy.errors.find("playing a copy of its save that is never saved"), std::string::npos)
        << copy.errors;
    EXPECT_EQ(Changed(untouched, Files(data)), "") << "the copy wrote to the folder";

    // The owner plays on from its own state, then is killed: its lock goes with it.
    std::vector<Json> more = first.Send("autoplay 1\nprefs\n", 2);
    ASSERT_EQ(more.size(), 2u);
    const Json lastSave = more[1];
    EXPECT_EQ(lastSave.value("lv", 0), wins + (more[0].value("result", "") == "WIN"));
    first.Kill();

    RunResult next = Run("prefs\n");
    ASSERT_EQ(next.exitCode, 0) << next.errors;
    ASSERT_EQ(next.dumps.size(), 1u);
    EXPECT_EQ(next.dumps[0]["lv"], lastSave["lv"]);
    EXPECT_EQ(next.dumps[0]["coin"], lastSave["coin"]);
    EXPECT_EQ(next.dumps[0]["AllyData"], lastSave["AllyData"]);
}

}  // namespace
}  // namespace apptest
