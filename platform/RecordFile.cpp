// Whole-file replacement and the move-aside rule for the data folder's records.
#include "platform/RecordFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/json/OutsideJson.h"
#include "engine/log/Log.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

}  // namespace

bool ReplaceFileWhole(const std::string& path, std::string_view text, std::string& error) {
    std::error_code ec;
    fs::path dir = fs::path(path).parent_path();
    if (!dir.empty()) fs::create_directories(dir, ec);
    // One writer per data folder (the folder's lock), so one temporary name is enough; a kill
    // leaves at most this file behind, and the next write replaces it.
    std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + temp + ": " + std::strerror(errno);
        return false;
    }
    bool written = WriteAll(fd, text);
    int writeErrno = errno;
    // No fsync: a kill, which is how apps end, cannot lose what the system was handed, and a
    // sync per record made a first start wait on the disk.
    if (::close(fd) != 0 && written) {
        written = false;
        writeErrno = errno;
    }
    if (!written) {
        error = "cannot write " + temp + ": " + std::strerror(writeErrno);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool MoveFileAside(const std::string& path, std::string& where) {
    std::string base =
        path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string aside = base;
    for (int n = 2; Exists(aside); ++n) aside = base + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        where = "it cannot be moved aside (" + ec.message() + ")";
        return false;
    }
    where = "kept aside as " + aside;
    return true;
}

void SetAsideBadRecord(const std::string& path, const char* what, const std::string& reason) {
    std::string where;
    MoveFileAside(path, where);
    engine::Log::Error(std::string(what) + ": " + path + " " + reason + "; " + where +
                       ", and a fresh record starts");
}

bool ReadRecordFile(const std::string& path, const char* what, std::string& text) {
    text.clear();
    if (!Exists(path)) return false;  // nothing recorded yet
    std::string error;
    if (engine::ReadOutsideFile(path, text, error)) return true;
    SetAsideBadRecord(path, what, "cannot be read (" + error + ")");
    text.clear();
    return false;
}

}  // namespace platform
