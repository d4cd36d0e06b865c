// The upload queue in local storage.
#include "platform/web/StorageQueueStore.h"

#include "engine/json/OutsideJson.h"
#include "engine/log/Log.h"

namespace platform {

StorageQueueStore::StorageQueueStore(KeyValueStorage& storage, std::string key)
    : storage_(storage), key_(std::move(key)) {}

std::vector<std::string> StorageQueueStore::Load() {
    // Starts from nothing, so a second Load does not double the rows. Elements that are not
    // strings are passed over, and the next Write leaves them out of the storage.
    rows_.clear();
    std::optional<std::string> text = storage_.Get(key_);
    if (!text) return {};
    engine::json::Json doc;
    engine::JsonError error;
    if (!engine::ParseOutsideJson(*text, doc, error) || !doc.is_array()) {
        engine::Log::Error("analytics: the stored '" + key_ + "' is not a list of events; dropped");
        storage_.Remove(key_);
        return {};
    }
    for (const auto& row : doc)
        if (row.is_string()) rows_.push_back(row.get<std::string>());
    return {rows_.begin(), rows_.end()};
}

void StorageQueueStore::Write() {
    // Each row, a JSON text itself, is one string of the array.
    std::string text = "[";
    for (const std::string& row : rows_) {
        // A size above 1 means a row already follows the bracket. The row {"a":1} is stored as
        // "{\"a\":1}"; bytes that are not valid UTF-8 are replaced, where the default handler
        // would throw.
        if (text.size() > 1) text.push_back(',');
        text += engine::json::Json(row).dump(-1, ' ', false,
                                             engine::json::Json::error_handler_t::replace);
    }
    text.push_back(']');
    std::string error;
    if (!storage_.Set(key_, text, error) && !reported_) {
        reported_ = true;  // once: the queue still works in memory
        engine::Log::Error("analytics: cannot keep the upload queue in '" + key_ + "': " + error);
    }
}

void StorageQueueStore::Append(const std::string& row) {
    rows_.push_back(row);
    Write();
}

// Takes rest as the new content instead of popping count rows; count only tells whether anything
// changed. An emptied queue removes its key, which Load reads as no rows.
void StorageQueueStore::RemoveFront(size_t count, uint64_t, const std::deque<std::string>& rest) {
    if (count == 0) return;
    rows_ = rest;
    if (rows_.empty()) {
        storage_.Remove(key_);
        return;
    }
    Write();
}

}  // namespace platform
