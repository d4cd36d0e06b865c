// Info / warning / error lines for developers. Each line goes to standard error ("[info] ...")
// and, once OpenFile is called, is appended to a log file flushed per line, so a killed process
// keeps its log. Past 4 MiB (kMaxFileBytes) the file becomes NAME.1 (replacing the older one) and a
// new file starts. Nothing is ever written to standard output (the headless driver owns it).
//
//   engine::Log::OpenFile("/tmp/mergeboard.log");
//   engine::Log::Warning("remote config is stale");
//   engine::Log::SetSink([](engine::LogLevel l, std::string_view text) { ... });  // tests
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct Log {
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    static constexpr long kMaxFileBytes = 4L << 20;

    // Appends later lines to `path` (its folder is created if missing), rotating it past
    // `maxBytes`. A file already open is closed first. Returns false, and logs an error, when
    // the file cannot be opened.
    static bool OpenFile(const std::string& path, long maxBytes = kMaxFileBytes);
    static void CloseFile();

    // Silences standard error only; the file and the sink still receive every line.
    static void SetQuiet(bool quiet);
    // Receives every line (without the "[level] " prefix); nullptr removes it.
    static void SetSink(Sink sink);

    static const char* LevelName(LogLevel level);
};

}  // namespace engine
