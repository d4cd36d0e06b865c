// The driver's `shot` command through the real binary: a PNG of the asked size, and errors that
// stop the script with exit code 2.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Result {
    int code;
    std::string errors;
};

// Runs the driver headless on a script and returns its exit code with what it wrote to stderr.
// Calls in one process share a folder named after the pid, so each call overwrites the previous
// script.txt and err.txt.
Result RunScript(const std::string& script) {
    fs::path dir = fs::temp_directory_path() / ("mb_shot_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // script before the driver opens it.
    std::ofstream(dir / "script.txt") << script;
    std::string cmd = std::string(MERGEBOARD_BIN) + " --headless --data-dir " + dir.string() +
                      " --script " + (dir / "script.txt").string() + " 2>" +
                      (dir / "err.txt").string() + " >/dev/null";
    int status = std::system(cmd.c_str());
    std::ifstream in(dir / "err.txt");
    std::string errors((std::istreambuf_iterator<char>(in)), {});
    return {WEXITSTATUS(status), errors};
}

// Width and height from a PNG's header.
std::pair<int, int> PngSize(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // The 24 bytes reach just past the height: an 8-byte signature, the first chunk's length and
    // type, then width at 16 and height at 20. Unsigned bytes keep values above 127 from being
    // sign-extended in the shifts below.
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    // A missing or shorter file fails the read and gives {0, 0}, which no expected size equals.
    if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
    auto be = [&](int at) {
        // Big-endian: the bytes 0, 0, 4, 56 give 4 * 256 + 56 = 1080.
        return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3];
    };
    return {be(16), be(20)};
}

TEST(ShotCommand, WritesAPngAtTheScreenOrTheGivenSize) {
    fs::path a = fs::temp_directory_path() / "mb_shot_a.png";
    fs::path b = fs::temp_directory_path() / "mb_shot_b.png";
    // These names carry no pid, so a picture left by an earlier run could pass for a new one
    // unless removed first.
    fs::remove(a);
    fs::remove(b);
    Result r = RunScript("frames 2\nshot " + a.string() + "\nshot " + b.string() + " 270x480\n");
    // This has to come before the exit code is asserted, or a machine that cannot render would
    // fail instead of skip.
    if (r.errors.find("cannot render off screen") != std::string::npos)
        GTEST_SKIP() << "no EGL context here: " << r.errors;
    ASSERT_EQ(r.code, 0) << r.errors;
    EXPECT_EQ(PngSize(a), std::make_pair(1080, 1920));
    EXPECT_EQ(PngSize(b), std::make_pair(270, 480));
}

TEST(ShotCommand, BadArgumentsNameTheLineAndExitWithTwo) {
    for (const char* line : {"shot", "shot a.png 10x10", "shot a.png big", "shot a b c"}) {
        SCOPED_TRACE(line);
        Result r = RunScript(std::string("frames 1\n") + line + "\n");
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.errors.find("line 2: shot"), std::string::npos) << r.errors;
    }
    // The arguments are well formed here, so the failure comes from writing the file.
    Result r = RunScript("shot /nonexistent-folder/x.png\n");
    if (r.errors.find("cannot render off screen") != std::string::npos) GTEST_SKIP();
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.errors.find("cannot write"), std::string::npos) << r.errors;
}

}  // namespace
