// The log's single global state: the optional file, the quiet flag and the test sink.
// A mutex keeps lines whole when a background thread (a network fetch) logs.
#include "engine/log/Log.h"

#include <cstdio>
#include <filesystem>
#include <mutex>

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    std::string path;
    long fileBytes = 0;
    long maxFileBytes = Log::kMaxFileBytes;
    bool quiet = false;
    Log::Sink sink;
};

LogState& State() {
    static LogState state;
    return state;
}

int WriteLine(std::FILE* out, LogLevel level, std::string_view text) {
    int written = std::fprintf(out, "[%s] %.*s\n", Log::LevelName(level),
                               static_cast<int>(text.size()), text.data());
    std::fflush(out);
    return written;
}

// Under the lock: a long session keeps two files of a few MiB, not one that grows for ever.
void RotateIfFull(LogState& s) {
    if (!s.file || s.fileBytes < s.maxFileBytes) return;
    std::fclose(s.file);
    std::error_code ec;
    std::filesystem::rename(s.path, s.path + ".1", ec);
    if (ec) std::filesystem::remove(s.path, ec);
    s.file = std::fopen(s.path.c_str(), "a");
    s.fileBytes = 0;
}

}  // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    Sink sink;
    {
        std::lock_guard lock(s.mutex);
        if (!s.quiet) WriteLine(stderr, level, text);
        if (s.file) {
            int written = WriteLine(s.file, level, text);
            if (written > 0) s.fileBytes += written;
            RotateIfFull(s);
        }
        sink = s.sink;
    }
    // Outside the lock, so a sink may log in turn.
    if (sink) sink(level, text);
}

bool Log::OpenFile(const std::string& path, long maxBytes) {
    CloseFile();
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (!file) {
        Error("Log: cannot open log file '" + path + "'; logging to standard error only");
        return false;
    }
    std::fseek(file, 0, SEEK_END);
    long size = std::ftell(file);
    std::lock_guard lock(State().mutex);
    State().file = file;
    State().path = path;
    State().fileBytes = size > 0 ? size : 0;
    State().maxFileBytes = maxBytes;
    RotateIfFull(State());
    return true;
}

void Log::CloseFile() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

void Log::SetQuiet(bool quiet) {
    std::lock_guard lock(State().mutex);
    State().quiet = quiet;
}

void Log::SetSink(Sink sink) {
    std::lock_guard lock(State().mutex);
    State().sink = std::move(sink);
}

}  // namespace engine
