// Appending to events.jsonl with one older file kept.
#include "platform/EventFile.h"

#include <filesystem>
#include <fstream>

namespace platform {

bool AppendEventLine(const std::string& path, const std::string& line, uintmax_t maxBytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    uintmax_t size = fs::file_size(path, ec);
    if (!ec && size + line.size() + 1 > maxBytes && size > 0) {
        fs::rename(path, path + ".1", ec);  // replaces the older file
        if (ec) fs::remove(path, ec);       // no way to keep it: start afresh rather than grow
    }
    std::ofstream out(path, std::ios::app | std::ios::binary);
    // One write of the whole line, so a kill leaves whole lines only.
    if (out) out << line + '\n';
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace platform
