// The web's preference store: every entry in one JSON document under one key of a
// KeyValueStorage (the page's local storage), so a Save is a single write, whole or not at all.
//
//   {"Level":{"i":3},"Volume":{"f":"0.8"},"Date":{"s":"2026-05-04 12:00:00"}}
//
// A float is kept as its shortest text that reads back as the same float (NaN and the
// infinities included). A document that is not such an object is logged, kept aside under
// "<key>.corrupt", and a fresh store starts; an entry of a wrong shape is logged and skipped,
// and the document is kept aside as well.
#pragma once

#include <map>
#include <string>

#include "engine/prefs/PrefsBackend.h"
#include "platform/web/KeyValueStorage.h"

namespace platform {

class StoragePrefsBackend : public engine::PrefsBackend {
public:
    StoragePrefsBackend(KeyValueStorage& storage, std::string key);

    std::vector<engine::PrefEntry> Load() override;
    bool Write(const engine::PrefBatch& batch, std::string& error) override;

    // The stored document for these entries.
    static std::string Document(
        const std::map<std::string, engine::PrefValue, std::less<>>& entries);

private:
    std::string KeepAside(const std::string& text);

    KeyValueStorage& storage_;
    std::string key_;
    std::map<std::string, engine::PrefValue, std::less<>> stored_;
};

}  // namespace platform
