// mergeboard: the game in a window; `--headless` runs it without one, driven by a script.
#include <fstream>
#include <iostream>

#include "app/App.h"
#include "app/Commands.h"
#include "app/DataFolderClaim.h"
#include "app/HeadlessDriver.h"
#include "app/Options.h"
#include "app/RenderCommands.h"
#include "app/WindowLoop.h"

int main(int argc, char** argv) {
    // Skips the program name, leaving only the options.
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = app::ParseOptions(args, error);
    // Help is answered before the script or data folder is touched, so asking for it creates
    // nothing. A bad option elsewhere on the line still ends in the error below.
    if (options && options->help) {
        std::cout << app::UsageText();
        return 0;
    }
    if (!options) {
        std::cerr << "mergeboard: " << error << '\n' << app::UsageText();
        return 2;
    }
    // Declared here because both the windowed and the headless run read from it until they end.
    // Opening it before the data folder is prepared means a wrong script path leaves no new folder
    // behind.
    std::ifstream file;
    if (!options->scriptPath.empty() && !app::OpenScript(options->scriptPath, file, error)) {
        std::cerr << "mergeboard: cannot read the script " << options->scriptPath << ": " << error
                  << '\n';
        return 2;
    }
    // Filled in before the claim and the game, which both take the folder from these options.
    if (options->dataDir.empty()) options->dataDir = app::DefaultDataDir();
    if (!app::PrepareDataDir(options->dataDir, error)) {
        std::cerr << "mergeboard: the data folder " << options->dataDir << " " << error << '\n';
        return 2;
    }
    // One process saves to a folder; the claim lives as long as the game.
    app::DataFolderClaim claim;
    // Zero means the run may go on; another value becomes the exit code.
    if (int refused = claim.Claim(*options, std::cerr)) return refused;
    // Built after the claim and so destroyed before it, which keeps the folder claimed while the
    // game shuts down.
    app::App application(*options);
    // Without a script the window gets a null pointer and goes straight to play, whereas the
    // headless run below reads its commands from standard input.
    if (!options->headless)
        return app::RunWindow(application, options->scriptPath.empty() ? nullptr : &file, std::cout,
                              std::cerr);
    app::HeadlessDriver driver(application, std::cout);
    app::AddCommonCommands(driver, application);
    app::AddRenderCommands(driver, application);
    return driver.Run(options->scriptPath.empty() ? std::cin : file, std::cerr);
}
