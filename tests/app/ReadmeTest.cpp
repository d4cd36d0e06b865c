// The README documents the whole driver: each command the driver registers and each option the
// binary takes has a row in one of its tables.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Commands.h"
#include "app/HeadlessDriver.h"
#include "app/Options.h"
#include "app/RenderCommands.h"
#include "engine/log/Log.h"

namespace app {
namespace {

// The first cell of every table row of the README.
std::vector<std::string> FirstCells() {
    std::ifstream in(std::string(MERGEBOARD_SOURCE_DIR) + "/README.md");
    std::vector<std::string> cells;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("| ", 0) != 0) continue;
        size_t end = line.find(" |", 1);
        cells.push_back(line.substr(2, end == std::string::npos ? std::string::npos : end - 2));
    }
    return cells;
}

// A row whose first cell shows `word` in code, alone or followed by its arguments.
bool HasRow(const std::vector<std::string>& cells, const std::string& word) {
    for (const std::string& cell : cells)
        for (size_t at = cell.find("`" + word); at != std::string::npos;
             at = cell.find("`" + word, at + 1)) {
            char next = at + 1 + word.size() < cell.size() ? cell[at + 1 + word.size()] : '`';
            if (next == '`' || next == ' ') return true;
        }
    return false;
}

// Runs `use` on a headless app with every driver command, in a data folder of its own.
void WithDriver(const std::string& folder, const std::function<void(HeadlessDriver&)>& use) {
    namespace fs = std::filesystem;
    fs::path data = fs::temp_directory_path() / (folder + "_" + std::to_string(getpid()));
    {
        engine::Log::SetQuiet(true);
        Options options;
        options.headless = true;
        options.dataDir = data.string();
        App application(options);
        std::ostringstream out;
        HeadlessDriver driver(application, out);
        AddCommonCommands(driver, application);
        AddRenderCommands(driver, application);
        use(driver);
        engine::Log::SetQuiet(false);
    }
    fs::remove_all(data);
}

TEST(Readme, TablesListEveryDriverCommandAndEveryOption) {
    std::vector<std::string> cells = FirstCells();
    ASSERT_FALSE(cells.empty()) << "README.md has no tables";
    std::vector<std::string> commands;
    WithDriver("mb_readme", [&](HeadlessDriver& driver) { commands = driver.CommandNames(); });
    ASSERT_GT(commands.size(), 10u);
    for (const std::string& name : commands) EXPECT_TRUE(HasRow(cells, name)) << name;
    for (const OptionInfo& option : OptionTable())
        EXPECT_TRUE(HasRow(cells, option.name)) << option.name;
    EXPECT_FALSE(HasRow(cells, "no-such-command"));
}

// The paragraph that begins "A dump holds".
std::string DumpParagraph() {
    std::ifstream in(std::string(MERGEBOARD_SOURCE_DIR) + "/README.md");
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    size_t start = text.find("A dump holds");
    if (start == std::string::npos) return "";
    return text.substr(start, text.find("\n\n", start) - start);
}

TEST(Readme, DumpParagraphNamesEveryTopLevelField) {
    std::string paragraph = DumpParagraph();
    ASSERT_FALSE(paragraph.empty()) << "README.md has no paragraph on the dump";
    nlohmann::ordered_json dump;
    WithDriver("mb_readme_dump", [&](HeadlessDriver& driver) {
        driver.RunFrames(6);
        dump = driver.Dump();
    });
    ASSERT_GT(dump.size(), 10u);
    for (const auto& [key, value] : dump.items())
        EXPECT_NE(paragraph.find("`" + key + "`"), std::string::npos) << key;
}

}  // namespace
}  // namespace app
