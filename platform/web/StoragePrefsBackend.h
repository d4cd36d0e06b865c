// The web's preference store: every entry in one JSON document under one key of a
// KeyValueStorage (the page's local storage), so a Save is a single write, whole or not at all.
//
//   {"Level":{"i":3},"Volume":{"f":"0.8"},"Date":{"s":"2026-05-04 12:00:00"}}
//
// A float is kept as its shortest text that reads back as the same float (NaN and the
// infinities included). A document that is not such an object is logged, kept aside under
// "<key>.corrupt", and a fresh store starts; an entry of a wrong shape is logged and skipped,
// and the document is kept aside as well.
//
// The store writes only over the document it last read or wrote: when the stored one has been
// changed by someone else meanwhile (another tab of the game), the write is refused, the store
// writes nothing more, and onChangedElsewhere is told once, so stale values never overwrite
// newer ones.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/prefs/PrefsBackend.h"
#include "platform/web/KeyValueStorage.h"

namespace platform {

class StoragePrefsBackend : public engine::PrefsBackend {
public:
    StoragePrefsBackend(KeyValueStorage& storage, std::string key);

    std::vector<engine::PrefEntry> Load() override;
    bool Write(const engine::PrefBatch& batch, std::string& error) override;

    void SetOnChangedElsewhere(std::function<void(const std::string& why)> handler) {
        onChangedElsewhere_ = std::move(handler);
    }
    bool changedElsewhere() const { return changedElsewhere_; }

    // The stored document for these entries.
    static std::string Document(
        const std::map<std::string, engine::PrefValue, std::less<>>& entries);

private:
    std::string KeepAside(const std::string& text);

    KeyValueStorage& storage_;
    std::string key_;
    std::map<std::string, engine::PrefValue, std::less<>> stored_;
    std::optional<std::string> seen_;  // the stored text as this store last read or wrote it
    bool changedElsewhere_ = false;
    std::function<void(const std::string&)> onChangedElsewhere_;
};

}  // namespace platform
