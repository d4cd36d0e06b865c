// The desktop's upload queue in the data folder: upload_queue.jsonl, an append log of rows
// (one write per row, as events.jsonl), and upload_queue.pos, the byte offset of the first row
// not yet sent, replaced atomically (temp file + rename) after each batch. The log is cut back
// when everything is sent and rewritten (temp file + rename) once its sent part grows large.
#pragma once

#include <cstdint>
#include <string>

#include "platform/upload/QueueStore.h"

namespace platform {

class FileQueueStore : public QueueStore {
public:
    explicit FileQueueStore(const std::string& dataDir);
    ~FileQueueStore() override;
    FileQueueStore(const FileQueueStore&) = delete;
    FileQueueStore& operator=(const FileQueueStore&) = delete;

    std::vector<std::string> Load() override;
    void Append(const std::string& row) override;
    void RemoveFront(size_t count, uint64_t bytes, const std::deque<std::string>& rest) override;

    // Past this many bytes of sent rows the log is rewritten with the rest.
    static constexpr uint64_t kCompactBytes = uint64_t{1} << 20;

private:
    bool WritePos(uint64_t pos);
    void Rewrite(const std::deque<std::string>& rows);
    void ReportOnce(const std::string& what);

    std::string logPath_;
    std::string posPath_;
    int fd_ = -1;
    uint64_t pos_ = 0;   // offset of the first unsent row
    uint64_t size_ = 0;  // bytes in the log
    bool reported_ = false;
};

}  // namespace platform
