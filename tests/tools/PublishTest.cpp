// `publish` through the tools binary: the document it writes (version, date, design, tuning
// values, experiments in the live loop's format), the next version counted from the last one,
// and a document with errors refused with its findings and nothing written.
#include <gtest/gtest.h>

#include "tests/tools/ToolsRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

using toolstest::ReadAll;

// Each test gets a scratch folder of its own, writes small JSON inputs into it, runs the tools
// binary there and reads back what `publish` left. The folder carries the process id, is emptied
// before use and removed at the end, so runs in parallel processes do not meet. The runs within a
// test build on each other: the live.json one call writes is the base or the reference for the
// next, so their order matters. Exit code 0 stands for a written document, 1 for findings and 2
// for a call that cannot be carried out.
struct Tools {
    fs::path dir = fs::temp_directory_path() / ("mb-publish-" + std::to_string(::getpid()));
    Tools() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Tools() { fs::remove_all(dir); }
    int Run(const std::string& args, std::string& out) {
        return toolstest::RunTools(dir, args, out);
    }
    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, closed and flushed at the end of this statement, so the whole
        // text is on disk before the next Run starts another process.
        std::ofstream(dir / name) << text;
    }
};

// Kept as compact text because LvDesign is compared with it character by character; other spacing
// or key order here would have to come out of the tool unchanged.
const char* kDesign =
    R"({"liLvData":[{"lv":1,"liEOData":[{"type":"DINOSAUR","lv":1,"posIndex":2}],"lvInfo":1}]})";
const char* kOtherDesign =
    R"({"liLvData":[{"lv":1,"liEOData":[{"type":"CHARACTER","lv":2,"posIndex":11}],"lvInfo":1}]})";
// Slot 17 is off the board and there is no level-11 unit: two errors.
const char* kBadDesign =
    R"({"liLvData":[{"lv":1,"liEOData":[{"type":"DINOSAUR","lv":11,"posIndex":2},{"type":"DINOSAUR","lv":1,"posIndex":17}],"lvInfo":1}]})";

TEST(Publish, WritesTheDocumentWithVersionDateTuningAndExperiment) {
    Tools t;
    t.Write("design.json", kDesign);
    t.Write("variant.json", kOtherDesign);
    t.Write("tuning.json", R"({"StartCoin": 800, "winBonusCoin": 12})");
    std::string out;
    // A fatal check: without live.json, ReadAll gives an empty string and the parse below would
    // throw instead of showing the tool's output.
    ASSERT_EQ(t.Run("publish design.json --tuning tuning.json --out live.json", out), 0) << out;
    Json doc = Json::parse(ReadAll(t.dir / "live.json"));
    std::string version = doc["ConfigVersion"];
    // The base is a bare design with no version of its own, so counting starts at 1. The date can
    // only be matched by its shape, as it changes with each run.
    EXPECT_TRUE(std::regex_match(
        version, std::regex(R"(1 \(published \d{4}-\d\d-\d\d \d\d:\d\d:\d\d UTC\))")))
        << version;
    // LvDesign is a JSON string holding the design's text, not a nested object, so it equals the C
    // string directly.
    EXPECT_EQ(doc["LvDesign"], kDesign) << "the design as the text the game reads";
    EXPECT_EQ(doc["StartCoin"], 800);
    EXPECT_FALSE(doc.contains("Experiments"));

    // The published document as the base: its values stay, the version counts on, and the
    // experiment sits beside the current design.
    ASSERT_EQ(t.Run("publish live.json --out live.json --experiment harder_start --variant "
                    "variant.json --weight 30",
                    out),
              0)
        << out;
    doc = Json::parse(ReadAll(t.dir / "live.json"));
    // The blank is part of the comparison: with "2" alone, a version such as 20 would pass too.
    EXPECT_EQ(doc["ConfigVersion"].get<std::string>().substr(0, 2), "2 ");
    EXPECT_EQ(doc["StartCoin"], 800);
    EXPECT_EQ(doc["LvDesign"], kDesign);
    ASSERT_TRUE(doc["Experiments"].is_array());
    ASSERT_EQ(doc["Experiments"].size(), 1u);
    const Json& x = doc["Experiments"][0];
    EXPECT_EQ(x["id"], "harder_start");
    EXPECT_EQ(x["audience"], "all");
    ASSERT_EQ(x["variants"].size(), 2u);
    // The control takes what the variant leaves: 100 - 30 = 70. An ordered_json object compares
    // its keys in order, so name, weight, values is checked as a sequence as well.
    EXPECT_EQ(x["variants"][0], Json::parse(R"({"name":"control","weight":70,"values":{}})"));
    EXPECT_EQ(x["variants"][1]["weight"], 30);
    // Compares the whole object, so a second override slipping into the variant, such as the
    // StartCoin of the base, would fail here.
    EXPECT_EQ(x["variants"][1]["values"], Json({{"LvDesign", kOtherDesign}}));

    // Published again under the same id, the experiment is replaced, not doubled; an explicit
    // version is taken as given.
    ASSERT_EQ(t.Run("publish live.json --out live.json --version 7b --experiment harder_start "
                    "--variant variant.json --audience new --start 2027-02-01",
                    out),
              0)
        << out;
    doc = Json::parse(ReadAll(t.dir / "live.json"));
    EXPECT_EQ(doc["ConfigVersion"].get<std::string>().substr(0, 3), "7b ");
    // The base already held harder_start from the run before; appending without looking at the id
    // would give 2.
    ASSERT_EQ(doc["Experiments"].size(), 1u);
    EXPECT_EQ(doc["Experiments"][0]["audience"], "new");
    EXPECT_EQ(doc["Experiments"][0]["start"], "2027-02-01");
    EXPECT_EQ(t.Run("check live.json", out), 0) << out;
}

TEST(Publish, RefusesADocumentWithErrorsAndWritesNothing) {
    Tools t;
    t.Write("design.json", kDesign);
    t.Write("bad.json", kBadDesign);
    t.Write("badtuning.json", R"({"StartCoin": -5})");
    std::string out;
    // A good document must be in place first: its bytes are what every refused run below is
    // measured against.
    ASSERT_EQ(t.Run("publish design.json --out live.json", out), 0) << out;
    const std::string before = ReadAll(t.dir / "live.json");
    // `finding` is a piece of the expected output. The bad design is used for both of its errors:
    // the level-11 unit in the first case, slot 17 of unit index 1 in the last, and under the
    // experiment's name in the third.
    struct Case {
        const char* args;
        const char* finding;
    } cases[] = {
        {"publish bad.json --out live.json", "no unit template DinoLv11"},
        {"publish design.json --tuning badtuning.json --out live.json", "StartCoin"},
        {"publish design.json --out live.json --experiment x --variant bad.json",
         "Experiments: x/variant: LvDesign: liLvData[0].liEOData[1].posIndex"},
        {"publish bad.json --out fresh.json", "liLvData[0].liEOData[1].posIndex"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(t.Run(c.args, out), 1) << c.args << "\n" << out;
        EXPECT_NE(out.find(c.finding), std::string::npos) << c.args << "\n" << out;
        EXPECT_NE(out.find("nothing written"), std::string::npos) << out;
        // Checked after each case, so the one that touched the file is named. A deleted live.json
        // would read as empty and fail too.
        EXPECT_EQ(ReadAll(t.dir / "live.json"), before) << c.args;
    }
    // Only the last case writes to a name not yet taken, so it alone shows that a refusal creates
    // no file.
    EXPECT_FALSE(fs::exists(t.dir / "fresh.json"));
    EXPECT_FALSE(fs::exists(t.dir / "live.json.tmp"));
    // These end with 2 rather than 1: an experiment without its variant or the reverse, an id with
    // a hyphen, a version with a blank, a base that does not exist. The single quotes are for the
    // shell, which passes a b as one argument.
    for (const char* args : {"publish --experiment x", "publish --variant design.json",
                             "publish --experiment a-b --variant design.json",
                             "publish --version 'a b'", "publish nowhere.json"})
        EXPECT_EQ(t.Run(args, out), 2) << args << "\n" << out;
}

}  // namespace
