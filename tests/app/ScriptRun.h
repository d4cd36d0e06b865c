// Shared by the end-to-end tests: runs the real binary headless on a script in a fresh data
// folder of the test's own and reads back its dumps and errors.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

namespace apptest {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct RunResult {
    int exitCode = -1;
    std::vector<Json> dumps;  // one per JSON line of standard output
    std::string errors;
};

inline std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A fresh folder per test; the data folder in it survives between runs of the same test.
class ScriptTest : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("mergeboard-" + std::string(info->test_suite_name()) +
                                           "-" + info->name() + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    RunResult Run(const std::string& script, const std::string& extraArgs = "") {
        std::ofstream(dir / "script.txt") << script;
        std::string cmd = std::string("\"") + MERGEBOARD_BIN + "\" --headless --data-dir \"" +
                          (dir / "data").string() + "\" --script \"" +
                          (dir / "script.txt").string() + "\" " + extraArgs + " > \"" +
                          (dir / "out.txt").string() + "\" 2> \"" + (dir / "err.txt").string() +
                          "\"";
        int status = std::system(cmd.c_str());
        RunResult r;
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::istringstream out(ReadAll(dir / "out.txt"));
        for (std::string line; std::getline(out, line);)
            if (!line.empty() && line[0] == '{')
                r.dumps.push_back(Json::parse(line, nullptr, false));
        r.errors = ReadAll(dir / "err.txt");
        return r;
    }
};

}  // namespace apptest
