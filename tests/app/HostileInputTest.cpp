// What a hostile server or a damaged disk can hand the game, through the real binary: every
// malformed remote document and every damaged data folder below must still start the game,
// log what was wrong, and play a whole first level.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/SqlitePrefsBackend.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Deep(3) gives "[[[1]]]". The brackets always balance, so the text is well-formed JSON and only
// its depth is unusual.
std::string Deep(int depth, const std::string& inner = "1") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

// Turns text into a JSON string literal, quotes and escapes included, so that one document can be
// carried as a string value inside another. The text has to be valid UTF-8, because dump() throws
// on anything else.
std::string Quoted(const std::string& text) {
    return Json(text).dump();
}

// Builds a level design with the single level 1. Both arguments are pasted in unchanged as JSON
// text, so a caller can pass entries with wrong types or ranges.
std::string Level(const std::string& enemies, const std::string& allies = "[]") {
    return R"({"liLvData":[{"lv":1,"lvInfo":1,"liAOData":)" + allies + R"(,"liEOData":)" + enemies +
           "}]}";
}

// Slots run from 0 to 14 and then repeat: entry 15 asks for slot 0 again. Entries(15) names each
// slot once, while Entries(10000) names each one more than 660 times.
std::string Entries(int count, const std::string& type = "DINOSAUR") {
    std::string list = "[";
    for (int i = 0; i < count; ++i) {
        if (i) list += ',';
        list += R"({"type":")" + type + R"(","lv":1,"posIndex":)" + std::to_string(i % 15) + "}";
    }
    return list + "]";
}

// Each generated pair ends in a comma, and the closing StartCoin pair takes up the last one:
// ManyKeys(2) is {"k0":0,"k1":1,"StartCoin":700}.
std::string ManyKeys(int keys) {
    std::string text = "{";
    for (int i = 0; i < keys; ++i)
        text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    return text + "\"StartCoin\":700}";
}

// Writes a preference store holding `entries`, as an earlier run would have left it.
void WriteStore(const fs::path& data, std::vector<engine::PrefEntry> entries) {
    // The store is local, so it is destroyed before the caller goes on to damage its file or start
    // the game.
    platform::SqlitePrefsBackend store((data / "prefs.db").string());
    store.Load();
    engine::PrefBatch batch;
    batch.sets = std::move(entries);
    std::string error;
    ASSERT_TRUE(store.Write(batch, error)) << error;
}

// One run of the game with one thing wrong. A case carries either a remote document or a damage
// function, and RunCase decides from these which files to write.
struct Case {
    using Damage = std::function<void(const fs::path& data)>;
    // The defaults let a remote case be listed as just a name and a document. Damage cases pass ""
    // and false to reach the fourth parameter.
    Case(std::string n, std::string r, bool overSettings = false, Damage d = {})
        : name(std::move(n)),
          remote(std::move(r)),
          remoteOverSettings(overSettings),
          damage(std::move(d)) {}

    std::string name;
    // Either a remote document served from a file...
    std::string remote;
    bool remoteOverSettings = false;  // ...named by settings.json, not by --remote-config
    // ...or damage done to the data folder before the start.
    Damage damage;
    bool noEnemyLeft = false;  // the load rules drop every enemy: the fight ends at once
};

// Marks a case inside the brace lists below, since the constructor has no parameter for this flag.
Case NoEnemyLeft(Case c) {
    c.noEnemyLeft = true;
    return c;
}

// What is left of a run once its folder is deleted. A run that printed no matching line leaves
// ready or played null, and the checks have to cope with that.
struct Outcome {
    std::string name;
    int exitCode = -1;
    bool noEnemyLeft = false;
    Json ready;   // the dump once the game scene runs
    Json played;  // autoplay's line for the level
    std::string errors;
};

// Runs on a worker thread beside other cases, so everything it reads or writes lies under its own
// dir.
Outcome RunCase(const Case& c, const fs::path& dir) {
    fs::create_directories(dir / "data");
    std::string args;
    // The "empty file" case has an empty remote and no damage, so it still gets a remote.json of
    // zero bytes. A damage case also has an empty remote, but its damage function keeps this block
    // from running.
    if (!c.remote.empty() || (!c.damage && !c.remoteOverSettings)) {
        std::ofstream(dir / "remote.json", std::ios::binary) << c.remote;
        if (c.remoteOverSettings)
            std::ofstream(dir / "data" / "settings.json")
                << Json{{"remote_config_url", (dir / "remote.json").string()}}.dump();
        else
            args = "--remote-config \"" + (dir / "remote.json").string() + "\"";
    }
    if (c.damage) c.damage(dir / "data");
    // The dump becomes Outcome::ready and the line printed by autoplay becomes Outcome::played.
    std::ofstream(dir / "script.txt") << "until scene=GamePlay 20\nwait 0.5\ndump\nautoplay 1\n";
    std::string cmd = std::string("\"") + MERGEBOARD_BIN +
                      "\" --headless --now \"2026-03-01 10:00:00\" --data-dir \"" +
                      (dir / "data").string() + "\" --script \"" + (dir / "script.txt").string() +
                      "\" " + args + " > \"" + (dir / "out.txt").string() + "\" 2> \"" +
                      (dir / "err.txt").string() + "\"";
    // Blocks until the game ends, which is why the test gives each case its own thread.
    int status = std::system(cmd.c_str());
    Outcome o;
    o.name = c.name;
    o.noEnemyLeft = c.noEnemyLeft;
    // A crash never reads as 0: the shell reports a child killed by a signal as a nonzero status,
    // and a shell that was itself killed gives -1.
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream out(dir / "out.txt");
    for (std::string line; std::getline(out, line);) {
        // With exceptions off, a line that is not JSON yields a discarded value, which is not an
        // object and so is skipped.
        Json j = Json::parse(line, nullptr, false);
        if (j.is_object() && j.contains("scene")) o.ready = j;
        // A dump can hold a result as well, so the missing scene is what tells autoplay's line
        // apart.
        if (j.is_object() && j.contains("result") && !j.contains("scene")) o.played = j;
    }
    std::ifstream err(dir / "err.txt");
    std::stringstream text;
    text << err.rdbuf();
    o.errors = text.str();
    return o;
}

// The literal is split after \0 because "\000" would be read as one octal escape and swallow both
// zeros. The length is passed explicitly where this is used, since a plain C string would end at
// the NUL.
constexpr char kWithNul[] =
    "{\"StartCoin\":8\0"
    "00}";

// Depth and wrong shapes appear both directly in the document and inside quoted text. In the
// quoted form the outer document is flat and valid, so the trouble only shows when the inner text
// is parsed.
std::vector<Case> RemoteDocuments() {
    const std::string nested = Deep(70000);
    return {
        {"empty file", ""},
        {"null", "null"},
        {"an array", "[1,2,3]"},
        {"a string", "\"LvDesign\""},
        {"a number", "12345"},
        {"cut short", R"({"StartCoin":800,"LvDesign":")"},
        {"trailing garbage", R"({"StartCoin":800} and more)"},
        {"a byte-order mark", "\xEF\xBB\xBF{\"StartCoin\":800}"},
        {"invalid UTF-8", "{\"IRC_ADR\":\"\xC3\x28\xFF\"}"},
        {"a NUL in the middle", std::string(kWithNul, sizeof kWithNul - 1)},
        {"70,000 deep in a key", "{\"StartCoin\":800,\"x\":" + nested + "}"},
        {"70,000 deep over HTTP settings", "{\"x\":" + nested + "}", true},
        {"70,000 deep inside the level design text", "{\"LvDesign\":" + Quoted(nested) + "}"},
        {"70,000 deep inside a settings group", "{\"Ad_Settings\":" + Quoted(nested) + "}"},
        {"9 MiB, over the limit", "{\"pad\":\"" + std::string(9u << 20, 'x') + "\"}"},
        {"200,000 keys", ManyKeys(200000)},
        {"200,000 keys through the settings address", ManyKeys(200000), true},
        {"a key a megabyte long", "{\"" + std::string(1u << 20, 'k') + "\":1}"},
        {"twin keys", R"({"StartCoin":1,"StartCoin":900})"},
        {"entries not an object", R"({"entries":5})"},
        {"numbers of the wrong kind",
         R"({"StartCoin":"lots","Ad_MaxGamesBetweenFS":2.5,"LvShowRate":1e400,"ClampCoin":99999999999999999999})"},
        {"floats beyond float", R"({"winBonusCoin":1e39,"CoinSpawnRatio":-1e300})"},
        {"a settings group that is not an object", R"({"Ad_Settings":"[1,2]","Settings":7})"},
        {"a skip list of a megabyte",
         "{\"NewUserParams\":" + Quoted(std::string(1u << 20, 'S')) + ",\"StartCoin\":900}"},
        {"level design not JSON", R"({"LvDesign":"{not json"})"},
        {"level design with no level", "{\"LvDesign\":" + Quoted(R"({"liLvData":[]})") + "}"},
        NoEnemyLeft(
            {"level design of the wrong shape",
             "{\"LvDesign\":" + Quoted(R"({"liLvData":[1,"two",null,{"liEOData":7}]})") + "}"}),
        {"ten thousand enemies on one level",
         "{\"LvDesign\":" + Quoted(Level(Entries(10000))) + "}"},
        {"ten thousand preset allies",
         "{\"LvDesign\":" + Quoted(Level(Entries(15, "CHARACTER"), Entries(10000))) + "}"},
        {"slots off the board",
         "{\"LvDesign\":" +
             Quoted(Level(
                 R"([{"type":"DINOSAUR","lv":1,"posIndex":-1},{"type":"DINOSAUR","lv":1,"posIndex":99},{"type":"DINOSAUR","lv":2,"posIndex":4}])")) +
             "}"},
        {"unit levels with no template",
         "{\"LvDesign\":" +
             Quoted(Level(
                 R"([{"type":"DINOSAUR","lv":0,"posIndex":1},{"type":"CHARACTER","lv":11,"posIndex":2},{"type":"DINOSAUR","lv":-5,"posIndex":3},{"type":"DINOSAUR","lv":1,"posIndex":5}])")) +
             "}"},
        {"numbers at the integer edges",
         "{\"LvDesign\":" +
             Quoted(Level(
                 R"([{"type":"DINOSAUR","lv":9223372036854775808.0,"posIndex":1e30},{"type":7,"lv":null,"posIndex":"3"},{"type":"DINOSAUR","lv":1,"posIndex":6}])")) +
             "}"},
        NoEnemyLeft({"only enemies nobody can place",
                     "{\"LvDesign\":" +
                         Quoted(Level(R"([{"type":"DINOSAUR","lv":1,"posIndex":40}])")) + "}"}),
    };
}

// The helpers return functions that RunCase calls later, when the case's folder exists. They
// capture by value because the helpers' own parameters are gone by then.
std::vector<Case> DamagedFolders() {
    auto file = [](const std::string& name, const std::string& text) {
        return [name, text](const fs::path& data) {
            std::ofstream(data / name, std::ios::binary) << text;
        };
    };
    // The child "x" keeps the folder from being empty, so a plain remove of that name fails too.
    auto folder = [](const std::string& name) {
        return [name](const fs::path& data) { fs::create_directories(data / name / "x"); };
    };
    auto store = [](std::vector<engine::PrefEntry> entries) {
        return [entries](const fs::path& data) { WriteStore(data, entries); };
    };
    auto text = [](const char* key, std::string value) {
        return engine::PrefEntry{key, std::move(value)};
    };
    return {
        {"prefs.db of stray bytes", "", false, file("prefs.db", "not a database at all")},
        {"prefs.db empty", "", false, file("prefs.db", "")},
        {"prefs.db a folder", "", false, folder("prefs.db")},
        {"prefs.db cut in half", "", false,
         [](const fs::path& data) {
             // A real store is written first, so the file that gets cut is a database and not
             // stray bytes.
             WriteStore(data, {{"lv", int32_t{2}}, {"coin", 5000.f}});
             fs::resize_file(data / "prefs.db", fs::file_size(data / "prefs.db") / 2);
         }},
        {"a write-ahead log of stray bytes", "", false,
         [](const fs::path& data) {
             // SQLite looks for the log under the database's name plus "-wal", so the stray bytes
             // lie where opening the store will find them.
             WriteStore(data, {{"coin", 5000.f}});
             std::ofstream(data / "prefs.db-wal") << std::string(5000, '\x7f');
         }},
        {"saved formation not JSON", "", false, store({text("AllyData", "{\"liAOData\":[")})},
        {"saved formation 70,000 deep", "", false,
         store({text("AllyData", "{\"liAOData\":" + Deep(70000) + "}")})},
        {"saved formation of ten thousand units", "", false,
         store({text("AllyData", "{\"liAOData\":" + Entries(10000) + "}")})},
        {"cached level design of ten thousand enemies", "", false,
         store({text("rc_LvDesign", Level(Entries(10000)))})},
        {"cached level design 70,000 deep", "", false,
         store({text("rc_LvDesign", "{\"liLvData\":" + Deep(70000) + "}")})},
        {"cached values of the wrong types", "", false,
         store({text("rc_StartCoin", "many"),
                {"rc_LvDesign", int32_t{5}},
                {"rc_enableRemoteSync", 0.5f},
                {"coin", std::string("rich")}})},
        {"saved level far past the design", "", false,
         store({{"lv", int32_t{2147483647}}, {"tutorial_step", int32_t{-9}}})},
        {"settings.json of stray bytes", "", false, file("settings.json", "{{{{")},
        {"settings.json 70,000 deep", "", false,
         file("settings.json", "{\"ads_fill\":" + Deep(70000) + "}")},
        {"settings.json of 9 MiB", "", false,
         file("settings.json", "{\"x\":\"" + std::string(9u << 20, 'x') + "\"}")},
        {"settings.json a folder", "", false, folder("settings.json")},
        {"notifications.json 70,000 deep", "", false,
         file("notifications.json", "{\"scheduled\":" + Deep(70000) + "}")},
        {"in_app_review.json of stray bytes", "", false, file("in_app_review.json", "\x01\x02")},
        {"events.jsonl a folder", "", false, folder("events.jsonl")},
        {"mergeboard.log a folder", "", false, folder("mergeboard.log")},
    };
}

// Gives "" for a null document, a missing key or a value that is not a string, so a failed run
// shows up as a failed comparison and not as an exception.
std::string Text(const Json& j, const char* key) {
    return j.is_object() && j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : "";
}

TEST(HostileInput, EveryDocumentAndDamagedFolderStillPlaysAFirstLevel) {
    std::vector<Case> cases = RemoteDocuments();
    // Counted before the folders are appended, so each list has its own minimum below and neither
    // can shrink unnoticed.
    size_t documents = cases.size();
    for (Case& c : DamagedFolders()) cases.push_back(std::move(c));
    ASSERT_GE(documents, 30u);
    ASSERT_GE(cases.size() - documents, 15u);

    // The process id keeps test runs going on at the same time out of each other's folders.
    fs::path root =
        fs::temp_directory_path() / ("mergeboard-hostile-" + std::to_string(::getpid()));
    fs::remove_all(root);
    // A few at a time: each case is a whole run of the game.
    constexpr size_t kAtOnce = 4;
    std::vector<Outcome> outcomes;
    for (size_t first = 0; first < cases.size(); first += kAtOnce) {
        std::vector<std::future<Outcome>> running;
        // std::launch::async forces a real thread; a deferred call would run only at get(), one
        // case after another. std::cref is sound because cases no longer changes and the batch is
        // collected before the loop moves on.
        for (size_t i = first; i < std::min(cases.size(), first + kAtOnce); ++i)
            running.push_back(std::async(std::launch::async, RunCase, std::cref(cases[i]),
                                         root / std::to_string(i)));
        // Collecting in starting order keeps outcomes in the order of cases.
        for (auto& r : running) outcomes.push_back(r.get());
    }
    // The checks below need only the outcomes, so removing the folders first leaves nothing behind
    // even when an ASSERT ends the test early.
    fs::remove_all(root);

    for (const Outcome& o : outcomes) {
        SCOPED_TRACE(o.name);
        EXPECT_EQ(o.exitCode, 0) << o.errors.substr(0, 2000);
        EXPECT_EQ(Text(o.ready, "scene"), "GamePlay");
        EXPECT_EQ(Text(o.ready, "state"), "PREPARE");
        ASSERT_TRUE(o.ready.is_object() && o.ready["enemies"].is_array());
        // Checked both ways: a marked case must have no enemy, and every other case must keep at
        // least one despite its bad entries.
        EXPECT_EQ(o.ready["enemies"].empty(), o.noEnemyLeft) << "a level to fight";
        std::string result = Text(o.played, "result");
        // Either result will do, as bad input may change who wins; what counts is that the battle
        // finished.
        EXPECT_TRUE(result == "WIN" || result == "LOSE") << o.played.dump();
        // The limit is 65,536 bytes. Ten thousand rejected entries logged one per line would leave
        // about six bytes each, so such a log would go over it.
        EXPECT_LT(o.errors.size(), 64u << 10) << "logged, not flooded";
    }
}

}  // namespace
