// The preference store opening a damaged database file: it opens, reads what it can, and a
// write it reports as saved is there when the store is opened again.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/prefs/Preferences.h"
#include "platform/SqlitePrefsBackend.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

namespace fs = std::filesystem;
fs::path dir;

void Clear() {
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLogs();
    // In memory where the system offers it: a disk's syncs would leave a few runs a second.
    std::error_code ec;
    fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    dir = base / ("mergeboard-fuzz-prefs-" + std::to_string(::getpid()));
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Clear();
    std::string path = (dir / "prefs.db").string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    bool saved = false;
    {
        engine::Preferences prefs;
        prefs.UseBackend(std::make_unique<platform::SqlitePrefsBackend>(path));
        for (const engine::PrefEntry& e : prefs.Entries()) (void)prefs.HasKey(e.key);
        (void)prefs.ToJson();
        prefs.SetInt("fuzz_written", 41);
        prefs.SetString("AllyData", "{\"liAOData\":[]}");
        saved = prefs.Save();
    }
    if (saved) {
        engine::Preferences again;
        again.UseBackend(std::make_unique<platform::SqlitePrefsBackend>(path));
        fuzz::Require(again.GetInt("fuzz_written", 0) == 41, "a saved write survives a reopen");
    }
    return 0;
}
