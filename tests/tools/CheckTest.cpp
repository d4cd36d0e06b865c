// The design checker: a table of broken documents, each fault found at its place; the
// built-in design passes; the command's lines and exit codes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/Check.h"
#include "tools/DesignFile.h"

namespace {

namespace fs = std::filesystem;
using game::FindingSeverity;

// Feeds documents to the design checker and compares what it reports with what is expected, first
// in process through CheckDocument and then through the tools binary. Small string builders make
// the documents from the inside out: Enemy writes a unit, Level puts units into a level, Design
// puts levels into a document, and Quoted turns a design into a JSON string for a remote settings
// document. Both in-process tests call PrepareGameRules before they check anything. The command
// test writes its documents to temporary files and gets exit code and printed text back from
// RunCheck.
std::string Design(const std::string& levels) {
    return R"({"liLvData":[)" + levels + "]}";
}
// Nothing is range-checked here, because the cases need bad values such as slot 17, slot -1 or a
// lower-case family. Enemy(1, 2) gives {"type":"DINOSAUR","lv":1,"posIndex":2}; the same text
// serves as an ally when it is passed to Level as one.
std::string Enemy(int lv, int slot, const char* type = "DINOSAUR") {
    return std::string(R"({"type":")") + type + R"(","lv":)" + std::to_string(lv) +
           R"(,"posIndex":)" + std::to_string(slot) + "}";
}
// The caller joins several units with commas; an empty string leaves that side an empty array. The
// level's own "lv" stays 1 however many levels a document has, so findings are told apart by array
// index.
std::string Level(const std::string& enemies, int marker = 1, const std::string& allies = "") {
    return R"({"lv":1,"liAOData":[)" + allies + R"(],"liEOData":[)" + enemies + R"(],"lvInfo":)" +
           std::to_string(marker) + "}";
}
// Dumping a string as JSON adds the outer quotes and escapes the inner ones, so a whole design can
// stand as one text value under "LvDesign".
std::string Quoted(const std::string& text) {
    return nlohmann::json(text).dump();
}

// A case passes when one finding has both this severity and this beginning; the name is used only
// in the failure message.
struct Case {
    std::string name;
    std::string document;
    FindingSeverity severity;
    std::string says;  // the start of the finding's text: its place, then what is wrong
};

TEST(Check, EveryFaultOfABrokenDocumentIsFoundAtItsPlace) {
    tools::PrepareGameRules();
    // A level-1 unit in slot 2 is the sound part of many cases, so the fault under test comes from
    // what is put beside it.
    std::string ok = Enemy(1, 2);
    // The text before the first bracket is 12 characters, so the brackets start at column 13 and
    // column 44 holds the 32nd of them. With the outer object counted, that is the 33rd container,
    // which is where the finding is expected.
    std::string deep = R"({"liLvData":)" + std::string(40, '[') + std::string(40, ']') + "}";
    const Case cases[] = {
        {"syntax", R"({"liLvData":[{"lvInfo":1},)", FindingSeverity::Error, "line 1, column 27"},
        {"nesting", deep, FindingSeverity::Error, "line 1, column 44: arrays and objects nested"},
        {"non-finite", R"({"StartCoin":1e999})", FindingSeverity::Error,
         "line 1, column 18: number overflow"},
        {"not an object", "[1]", FindingSeverity::Error, "the document is neither"},
        {"no level", Design(""), FindingSeverity::Error, "LvDesign: liLvData: the design has no"},
        {"wrong type", Design(Level(ok + R"(,{"type":"DINOSAUR","lv":"x","posIndex":3})")),
         FindingSeverity::Error, "LvDesign: liLvData[0].liEOData[1].lv: should be an integer"},
        {"enemy slot", Design(Level(ok) + "," + Level(ok + "," + Enemy(1, 17))),
         FindingSeverity::Error,
         "LvDesign: liLvData[1].liEOData[1].posIndex: slot 17 is not on the enemy side (0 to 14)"},
        {"ally slot", Design(Level(ok, 1, Enemy(1, 15))), FindingSeverity::Error,
         "LvDesign: liLvData[0].liAOData[0].posIndex: slot 15 is not on the ally side"},
        {"shared slot", Design(Level(ok + "," + Enemy(3, 2, "CHARACTER"))), FindingSeverity::Error,
         "LvDesign: liLvData[0].liEOData: 2 enemy entries for 15 slots: 1 share a slot"},
        {"unit level", Design(Level(ok + "," + Enemy(11, 4))), FindingSeverity::Error,
         "LvDesign: liLvData[0].liEOData[1].lv: there is no unit template DinoLv11"},
        {"empty side", Design(Level(ok) + "," + Level("")), FindingSeverity::Warning,
         "LvDesign: liLvData[1].liEOData: the level has no enemy"},
        {"family", Design(Level(Enemy(1, 2, "dinosaur"))), FindingSeverity::Warning,
         "LvDesign: liLvData[0].liEOData[0].type: the family \"dinosaur\""},
        {"marker", Design(Level(ok, 7)), FindingSeverity::Warning,
         "LvDesign: liLvData[0].lvInfo: the marker 7 shows no icon"},
        {"strength",
         Design(Level(ok) + "," + Level(Enemy(6, 0) + "," + Enemy(6, 1)) + "," + Level(ok)),
         FindingSeverity::Warning, "LvDesign: liLvData[1].liEOData: the enemies are"},
        {"remote design", "{\"LvDesign\":" + Quoted(Design(Level(Enemy(2, -1)))) + "}",
         FindingSeverity::Error, "LvDesign: liLvData[0].liEOData[0].posIndex: slot -1"},
        {"remote design type", R"({"LvDesign":{"liLvData":[]}})", FindingSeverity::Error,
         "LvDesign: the value should be the design's JSON text"},
        {"range", R"({"StartCoin":-5})", FindingSeverity::Error, "StartCoin: -5 is outside"},
        {"whole", R"({"Ad_MaxGamesBetweenFS":2.5})", FindingSeverity::Error,
         "Ad_MaxGamesBetweenFS: 2.5 is not a whole number"},
        {"not a number", R"({"atkPrice":"cheap"})", FindingSeverity::Error,
         "atkPrice: \"cheap\" is not a number"},
        {"group member", R"({"Ad_Settings":{"DelayBetweenFS":-1}})", FindingSeverity::Error,
         "Ad_Settings.DelayBetweenFS: -1 is outside"},
        {"group", R"({"Ad_Settings":"[1]"})", FindingSeverity::Error,
         "Ad_Settings: a settings group should be a JSON object"},
        {"unknown key", R"({"StartCoins":500})", FindingSeverity::Warning,
         "StartCoins: the game has no tuning value of that name"},
        {"design key twice", Design(Level(ok) + ",\n" + R"({"lv":2,"lvInfo":1,"lvInfo":2})"),
         FindingSeverity::Warning,
         "LvDesign: liLvData[1].lvInfo: the key is written twice in one object (again at line 2, "
         "column 20)"},
        {"remote key twice", "{\"StartCoin\":5,\n \"StartCoin\":6}", FindingSeverity::Warning,
         "StartCoin: the key is written twice in one object (again at line 2, column 2)"},
        {"group key twice", R"({"Ad_Settings":"{\"DelayBetweenFS\":4,\"DelayBetweenFS\":5}"})",
         FindingSeverity::Warning, "Ad_Settings: DelayBetweenFS: the key is written twice"},
        {"experiments", R"({"Experiments":{"id":"x"}})", FindingSeverity::Error,
         "Experiments: not a JSON array"},
        {"experiment weights",
         R"({"Experiments":[{"id":"x","variants":[{"name":"a","weight":0}]}]})",
         FindingSeverity::Error, "Experiments[0]: \"x\": the weights add up to"},
        {"experiment value",
         R"({"Experiments":"[{\"id\":\"x\",\"variants\":[{\"name\":\"a\",)"
         R"(\"weight\":1,\"values\":{\"StartCoin\":-5}}]}]"})",
         FindingSeverity::Error, "Experiments[0].variants[0].values.StartCoin: -5 is outside"},
        {"experiment design",
         R"({"Experiments":[{"id":"x","variants":[{"name":"a","weight":1,)"
         R"("values":{"LvDesign":"{\"liLvData\":[]}"}}]}]})",
         FindingSeverity::Error,
         "Experiments[0].variants[0].values.LvDesign: liLvData: the design"},
        {"experiment group",
         R"({"Experiments":[{"id":"x","variants":[{"name":"a","weight":1,)"
         R"("values":{"Ad_Settings":{"DelayBetweenFS":-1}}}]}]})",
         FindingSeverity::Error,
         "Experiments[0].variants[0].values.Ad_Settings.DelayBetweenFS: -1"},
        {"experiments overlap",
         R"({"Experiments":[{"id":"x","variants":[{"name":"a","weight":1,)"
         R"("values":{"StartCoin":600}}]},{"id":"y","variants":[{"name":"a","weight":1,)"
         R"("values":{"StartCoin":700}}]}]})",
         FindingSeverity::Warning,
         "Experiments[1].variants[0].values.StartCoin: the experiment \"x\""},
    };
    for (const Case& c : cases) {
        // A document may give more findings than the one its case names; the extra ones do not
        // fail the case.
        std::vector<tools::CheckFinding> found = tools::CheckDocument(c.document);
        bool hit = false;
        for (const tools::CheckFinding& f : found)
            hit = hit || (f.severity == c.severity && f.text.rfind(c.says, 0) == 0);
        // Gathers every finding's text so that a failed case shows what the checker said instead.
        std::string all;
        for (const tools::CheckFinding& f : found) all += "\n  " + f.text;
        EXPECT_TRUE(hit) << c.name << ": wanted \"" << c.says << "\", got" << all;
    }
}

// The remote document mixes accepted spellings on purpose: a number as text ("800"), a plain
// fraction, the design as quoted text, a settings group as text, and experiments as a real array
// whose "control" variant has no values. Warnings fail this test as well as errors.
TEST(Check, GoodDocumentsHaveNoFinding) {
    tools::PrepareGameRules();
    bool read = false;
    std::string builtIn = tools::ReadFile(tools::BuiltInDesignPath(), read);
    // Stops here if the file was not read, since the remote document below is built from its text.
    ASSERT_TRUE(read);
    std::string remote =
        "{\"StartCoin\":\"800\",\"winBonusCoin\":12.5,\"LvDesign\":" + Quoted(builtIn) +
        ",\"Ad_Settings\":\"{\\\"DelayBetweenFS\\\":45}\",\"Experiments\":[{\"id\":\"x\","
        "\"audience\":\"new\",\"start\":\"2027-01-10\",\"variants\":[{\"name\":\"control\","
        "\"weight\":1},{\"name\":\"b\",\"weight\":1,\"values\":{\"StartCoin\":900}}]}]}";
    for (const std::string& doc : {builtIn, remote}) {
        std::vector<tools::CheckFinding> found = tools::CheckDocument(doc);
        for (const tools::CheckFinding& f : found) ADD_FAILURE() << f.text;
    }
}

// The exit code stays -1 unless the command ended by a normal exit, so it cannot be mistaken for
// the 0, 1 or 2 that the test expects.
struct CheckRun {
    int exitCode = -1;
    std::string out;
};

CheckRun RunCheck(const std::vector<std::string>& files) {
    // The process id keeps test processes that run side by side from sharing an output file. Calls
    // within one process reuse the name, which works because each call reads and removes the file
    // before it returns.
    fs::path out = fs::temp_directory_path() / ("mb-check-" + std::to_string(::getpid()) + ".txt");
    std::string cmd = std::string("\"") + MERGEBOARD_TOOLS_BIN + "\" check";
    for (const std::string& f : files) cmd += " \"" + f + "\"";
    // The order matters: standard output goes to the file first, then standard error is pointed at
    // the same place, so both end up in the text.
    cmd += " > \"" + out.string() + "\" 2>&1";
    int status = std::system(cmd.c_str());
    CheckRun r;
    // The value from system is a wait status, not an exit code; on Linux an exit code of 1 arrives
    // as 256 and has to be unpacked.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    r.out = s.str();
    fs::remove(out);
    return r;
}

TEST(Check, TheCommandPrintsErrorsBeforeWarningsAndExitsOneOnErrors) {
    fs::path dir = fs::temp_directory_path() / ("mb-check-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path bad = dir / "bad.json", warn = dir / "warn.json";
    // The unnamed streams close at the end of their statements, so both files are complete before
    // the command reads them. The bad design has its warnings in level 0 (family "Dino", marker 9)
    // and its error in level 1 (slot 20).
    std::ofstream(bad) << Design(Level(Enemy(1, 2, "Dino"), 9) + "," + Level(Enemy(1, 20)));
    std::ofstream(warn) << Design(Level(Enemy(1, 2), 9));

    CheckRun builtIn = RunCheck({tools::BuiltInDesignPath()});
    EXPECT_EQ(builtIn.exitCode, 0) << builtIn.out;
    EXPECT_NE(builtIn.out.find("0 errors, 0 warnings"), std::string::npos) << builtIn.out;

    // The file with only a warning comes first, so exit code 1 shows that an error in a later file
    // still counts.
    CheckRun r = RunCheck({warn.string(), bad.string()});
    EXPECT_EQ(r.exitCode, 1) << r.out;
    std::string b = bad.string();
    // The error belongs to a later level than the warning, so printing in document order would put
    // the warning first; the comparison below holds only if errors are moved ahead.
    size_t error = r.out.find(b + ": error: LvDesign: liLvData[1].liEOData[0].posIndex");
    size_t warning = r.out.find(b + ": warning: LvDesign: liLvData[0].liEOData[0].type");
    EXPECT_NE(error, std::string::npos) << r.out;
    // Needed before the comparison: a missing warning gives npos, the largest value, and the "less
    // than" would then pass by itself.
    EXPECT_NE(warning, std::string::npos) << r.out;
    EXPECT_LT(error, warning) << r.out;
    EXPECT_NE(r.out.find(b + ": 1 error, 3 warnings"), std::string::npos) << r.out;
    // The newline in the wanted text pins the singular "1 warning" at the end of its line.
    EXPECT_NE(r.out.find(warn.string() + ": 0 errors, 1 warning\n"), std::string::npos) << r.out;

    CheckRun onlyWarnings = RunCheck({warn.string()});
    EXPECT_EQ(onlyWarnings.exitCode, 0) << onlyWarnings.out;
    // With no file named, the command gives 2, apart from the 1 that stands for errors found.
    EXPECT_EQ(RunCheck({}).exitCode, 2);
    fs::remove_all(dir);
}

}  // namespace
