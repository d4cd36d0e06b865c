// The data folder's record files (notifications.json, in_app_review.json): each is replaced
// whole, never written in place, so a kill at any moment leaves the old record or the new one.
// A record that cannot be read is moved aside, as the preference store does with its file, and
// a fresh one starts.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Writes `text` to "<path>.tmp", flushes it to the system and renames it over `path`. False with
// the reason when it could not; `path` then still holds what it held.
bool ReplaceFileWhole(const std::string& path, std::string_view text, std::string& error);

// Moves an unreadable `path` to "<path>.corrupt-<unix time>" (never over an earlier one) and
// says where in `where`, or why it could not.
bool MoveFileAside(const std::string& path, std::string& where);

// Reads a record file into `text`; false when there is none yet, or when it cannot be read: it
// is then moved aside and logged under `what`.
bool ReadRecordFile(const std::string& path, const char* what, std::string& text);

// Logs that the record at `path` is not one, moves it aside and says so.
void SetAsideBadRecord(const std::string& path, const char* what, const std::string& reason);

}  // namespace platform
