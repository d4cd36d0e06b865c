// The app's pause: raised once per change, and a pause writes what the frame in progress has
// changed so far, before any frame ends.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/App.h"
#include "engine/platform/PlatformServices.h"
#include "engine/prefs/Preferences.h"
#include "platform/SqlitePrefsBackend.h"
#include "tests/app/ScriptRun.h"

namespace apptest {
namespace {

class PauseTest : public ScriptTest {};

TEST_F(PauseTest, APauseIsRaisedOncePerChangeAndFlushesTheStoreAtOnce) {
    app::Options options;
    options.headless = true;
    options.dataDir = (dir / "data").string();
    app::App application(options);
    std::vector<bool> raised;
    application.engine().platform().application.paused.Add(
        [&](bool paused) { raised.push_back(paused); });

    application.engine().prefs().SetInt("lv", 12);
    application.Pause(true);
    application.Pause(true);  // iconified after the focus went: no second pause
    {
        engine::Preferences reader;
        reader.UseBackend(
            std::make_unique<platform::SqlitePrefsBackend>((dir / "data" / "prefs.db").string()));
        EXPECT_EQ(reader.GetInt("lv"), 12) << "written before any frame ended";
    }
    application.Pause(false);
    EXPECT_EQ(raised, (std::vector<bool>{true, false}));

    RunResult bad = Run("pause now\n");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.errors.find("line 1: pause takes no arguments"), std::string::npos);
}

}  // namespace
}  // namespace apptest
