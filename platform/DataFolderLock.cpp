// The data folder's lock file.
#include "platform/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace platform {

namespace {

std::string ReadOwner(int fd) {
    char text[32] = {};
    ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    std::string owner(text, n > 0 ? static_cast<size_t>(n) : 0);
    while (!owner.empty() && (owner.back() == '\n' || owner.back() == ' ')) owner.pop_back();
    return owner.find_first_not_of("0123456789") == std::string::npos ? owner : "";
}

}  // namespace

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);  // the lock goes with the descriptor
}

DataFolderLock::Result DataFolderLock::Acquire(const std::string& folder, std::string& detail) {
    std::string path = (std::filesystem::path(folder) / kFileName).string();
    // Close-on-exec: a program this one starts must not keep the folder locked after it.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        detail = "cannot open " + path + ": " + std::strerror(errno);
        return Result::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        if (error == EWOULDBLOCK) {
            detail = ReadOwner(fd);
            ::close(fd);
            return Result::Busy;
        }
        detail = "cannot lock " + path + ": " + std::strerror(error);
        ::close(fd);
        return Result::Failed;
    }
    std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
        (void)written;  // the id is for messages only; the lock itself is what counts
    }
    fd_ = fd;
    return Result::Owned;
}

}  // namespace platform
