// The upload queue's files: an append log and the offset of its first unsent row.
#include "platform/upload/FileQueueStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/log/Log.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Writes `text` to a temporary file beside `path` and renames it over `path`.
bool ReplaceFile(const std::string& path, const std::string& text) {
    std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    return !ec;
}

}  // namespace

FileQueueStore::FileQueueStore(const std::string& dataDir)
    : logPath_((fs::path(dataDir) / "upload_queue.jsonl").string()),
      posPath_((fs::path(dataDir) / "upload_queue.pos").string()) {}

FileQueueStore::~FileQueueStore() {
    if (fd_ >= 0) ::close(fd_);
}

void FileQueueStore::ReportOnce(const std::string& what) {
    if (reported_) return;
    reported_ = true;  // once: a full disk must not flood the log
    engine::Log::Error("analytics: " + what + "; unsent events stay in memory only");
}

std::vector<std::string> FileQueueStore::Load() {
    std::vector<std::string> rows;
    std::string text;
    {
        std::ifstream in(logPath_, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
    }
    uint64_t pos = 0;
    {
        std::ifstream in(posPath_, std::ios::binary);
        std::string p;
        std::getline(in, p);
        auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), pos);
        // An offset that cannot be right sends everything again: duplicates, never a loss.
        if (ec != std::errc() || pos > text.size() || (pos > 0 && text[pos - 1] != '\n')) pos = 0;
    }
    size_t torn = 0;
    for (size_t at = pos; at < text.size();) {
        size_t nl = text.find('\n', at);
        if (nl == std::string::npos) {  // a kill in the middle of a write
            torn = text.size() - at;
            break;
        }
        std::string_view row(text.data() + at, nl - at);
        if (row.size() >= 2 && row.front() == '{' && row.back() == '}') rows.emplace_back(row);
        at = nl + 1;
    }
    if (torn > 0) engine::Log::Warning("analytics: an unfinished queued event was dropped");
    fd_ = ::open(logPath_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) ReportOnce("cannot open the upload queue in the data folder");
    // Start from a clean log: no sent part, no torn tail.
    if (pos > 0 || torn > 0) {
        std::deque<std::string> keep(rows.begin(), rows.end());
        Rewrite(keep);
    } else {
        size_ = text.size();
        pos_ = 0;
    }
    return rows;
}

void FileQueueStore::Append(const std::string& row) {
    if (fd_ < 0) return;
    std::string line = row + '\n';  // one write: a kill leaves the row whole or torn at the end
    if (!WriteAll(fd_, line.data(), line.size())) {
        ReportOnce("cannot append to the upload queue in the data folder");
        return;
    }
    size_ += line.size();
}

bool FileQueueStore::WritePos(uint64_t pos) {
    if (!ReplaceFile(posPath_, std::to_string(pos) + "\n")) {
        ReportOnce("cannot write the upload queue's position");
        return false;
    }
    pos_ = pos;
    return true;
}

void FileQueueStore::Rewrite(const std::deque<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows) text.append(row).push_back('\n');
    // The offset goes back first: a kill between the two sends some rows twice, loses none.
    if (!WritePos(0)) return;
    if (!ReplaceFile(logPath_, text)) {
        ReportOnce("cannot rewrite the upload queue");
        return;
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = ::open(logPath_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    size_ = text.size();
}

void FileQueueStore::RemoveFront(size_t count, uint64_t bytes,
                                 const std::deque<std::string>& rest) {
    if (count == 0) return;
    if (rest.empty()) {
        // All sent: cut the log back. A kill before the offset follows finds an offset past
        // the end, which Load reads as "nothing queued".
        if (fd_ >= 0 && ::ftruncate(fd_, 0) == 0) {
            size_ = 0;
            WritePos(0);
            return;
        }
    }
    if (pos_ + bytes > kCompactBytes) {
        Rewrite(rest);
        return;
    }
    WritePos(pos_ + bytes);
}

}  // namespace platform
