// Appending to events.jsonl with one older file kept.
#include "platform/EventFile.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace platform {

bool AppendEventLine(const std::string& path, const std::string& line, uintmax_t maxBytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    uintmax_t size = fs::file_size(path, ec);
    if (!ec && size + line.size() + 1 > maxBytes && size > 0) {
        fs::rename(path, path + ".1", ec);  // replaces the older file
        if (ec) fs::remove(path, ec);       // no way to keep it: start afresh rather than grow
    }
    // C stdio rather than a file stream: streams bring the whole locale machinery into the page.
    std::FILE* out = std::fopen(path.c_str(), "ab");
    if (!out) return false;
    std::setvbuf(out, nullptr, _IONBF, 0);
    // One write of the whole line, so a kill leaves whole lines only.
    std::string whole = line + '\n';
    bool written = std::fwrite(whole.data(), 1, whole.size(), out) == whole.size();
    written = std::fflush(out) == 0 && written;
    return std::fclose(out) == 0 && written;
}

}  // namespace platform
