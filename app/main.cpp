// mergeboard: the game. `--headless` runs it without a window, driven by a script.
#include <fstream>
#include <iostream>

#include "app/App.h"
#include "app/GameCommands.h"
#include "app/HeadlessDriver.h"
#include "app/Options.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = app::ParseOptions(args, error);
    if (!options) {
        std::cerr << "mergeboard: " << error << '\n' << app::UsageText();
        return 2;
    }
    if (!options->headless) {
        // The window arrives with the renderer; until then the game runs headless.
        std::cerr << "mergeboard: this build has no window yet; running headless\n";
        options->headless = true;
    }
    std::ifstream file;
    if (!options->scriptPath.empty()) {
        file.open(options->scriptPath);
        if (!file) {
            std::cerr << "mergeboard: cannot read the script " << options->scriptPath << '\n';
            return 2;
        }
    }
    app::App application(*options);
    app::HeadlessDriver driver(application, std::cout);
    app::AddGameCommands(driver, application);
    return driver.Run(options->scriptPath.empty() ? std::cin : file, std::cerr);
}
