// Driver scripts: any text runs on the real game, headless, within a frame budget, and either
// ends or stops at a line with a message.
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "app/App.h"
#include "app/Commands.h"
#include "app/HeadlessDriver.h"
#include "app/Options.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr long long kFramesPerInput = 240;

// Never destroyed: the process ends with them, after the engine's own statics are gone.
app::App* game = nullptr;
app::HeadlessDriver* driver = nullptr;
std::ostringstream output;
std::string dataDir;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLogs();
    app::Options options;
    options.headless = true;
    dataDir = (std::filesystem::temp_directory_path() /
               ("mergeboard-fuzz-script-" + std::to_string(::getpid())))
                  .string();
    options.dataDir = dataDir;
    options.now = "2026-01-01 12:00:00";
    game = new app::App(options);
    driver = new app::HeadlessDriver(*game, output);
    app::AddCommonCommands(*driver, *game);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream script{std::string(fuzz::Text(data, size))};
    std::ostringstream errors;
    driver->SetFrameBudget(kFramesPerInput);
    int code = driver->Run(script, errors);
    fuzz::Require(code == 0 || code == 2, "exit code 0 or 2");
    fuzz::Require(code == 0 || errors.str().rfind("line ", 0) == 0, "an error names its line");
    output.str("");
    return 0;
}
