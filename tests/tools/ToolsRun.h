// Shared by the tools' tests: a file's text, and a run of mergeboard-tools from a folder with
// its output (standard output and errors together) read back.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace toolstest {

inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs `mergeboard-tools ARGS` in `dir`; the exit code, and what it printed in `out`.
inline int RunTools(const std::filesystem::path& dir, const std::string& args, std::string& out) {
    std::string cmd = "cd \"" + dir.string() + "\" && \"" + MERGEBOARD_TOOLS_BIN + "\" " + args +
                      " > log.txt 2>&1";
    int status = std::system(cmd.c_str());
    out = ReadAll(dir / "log.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace toolstest
