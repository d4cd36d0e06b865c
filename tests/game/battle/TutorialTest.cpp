// The tutorial through real presses: which overlay objects and buy buttons each stored step
// shows on the first two levels, and how its sequences advance the stored step.
#include "game/battle/Tutorial.h"

#include <gtest/gtest.h>

#include <array>

#include "../BattleFixture.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/data/GameDefine.h"

namespace game::test {
namespace {

using engine::GameObject;
using engine::PlayerPrefs;

// Reads the tutorial as rows of flags. SetUp gives each overlay and buy button its own object,
// Start puts a step and a level into the preferences and starts that level, and Press plays one
// tap. Overlay, Buttons and Stored then tell what is visible and what was saved.
struct TutorialTest : BattleFixture {
    void SetUp() override {
        BattleFixture::SetUp();
        // The loop runs over the addresses of the members, so each pointer gets a separate object.
        // One shared object would make a single change show up in several places of the Overlay
        // array.
        for (GameObject** slot : {&tutorial->blockBG, &tutorial->tutStep1, &tutorial->tutStep2,
                                  &tutorial->handStep1, &tutorial->handStep2})
            *slot = GameObject::Create("overlay");
        ui->btnSpawnCharCoin = GameObject::Create("charCoin");
        ui->btnSpawnCharAds = GameObject::Create("charAds");
        ui->btnSpawnDinoCoin = GameObject::Create("dinoCoin");
        ui->btnSpawnDinoAds = GameObject::Create("dinoAds");
        PlayerPrefs::SetFloat("coin", 1e6f);  // every coin button affordable
        // Level index 2 is the highest one a case stores, so three levels have to exist.
        SetLevels({Level({}), Level({}), Level({})});
    }
    // Both keys are written before the level starts, because the tutorial picks up its step at a
    // level start and not while a level runs. The first call begins the scene and later calls
    // reload it, so one test can call this repeatedly.
    void Start(int step, int level) {
        PlayerPrefs::SetInt(GameDefine::tutorial_step, step);
        PlayerPrefs::SetInt("lv", level);
        if (started) {
            bm->ReloadLevel();  // a level start after the scene's first
        } else {
            Begin();
            started = true;
        }
    }
    bool started = false;
    // The pointer is down for one frame and up for the next. Ending released lets the following
    // Press count as a new one.
    void Press() {
        engine.input().SetPointer(true, {540, 960});
        Frames(1);
        engine.input().SetPointer(false, {540, 960});
        Frames(1);
    }
    int Stored() { return PlayerPrefs::GetInt(GameDefine::tutorial_step, 0); }
    // blockBG, tutStep1, tutStep2, handStep1, handStep2
    std::array<bool, 5> Overlay() {
        return {tutorial->blockBG->activeSelf(), tutorial->tutStep1->activeSelf(),
                tutorial->tutStep2->activeSelf(), tutorial->handStep1->activeSelf(),
                tutorial->handStep2->activeSelf()};
    }
    // charCoin, charAds, dinoCoin, dinoAds
    std::array<bool, 4> Buttons() {
        return {ui->btnSpawnCharCoin->activeSelf(), ui->btnSpawnCharAds->activeSelf(),
                ui->btnSpawnDinoCoin->activeSelf(), ui->btnSpawnDinoAds->activeSelf()};
    }
    static constexpr std::array<bool, 5> kNothing{};
};

// Step 0 on the first level shows no overlay and none of the four buttons, and waits for a press.
// That press changes only the saved step.
TEST_F(TutorialTest, FirstPressOnAFreshFirstLevelStoresStepOneAndTheReplayPointsAtTheWarrior) {
    Start(0, 0);
    EXPECT_EQ(Overlay(), kNothing);
    EXPECT_EQ(Buttons(), (std::array<bool, 4>{}));
    // Ten frames without input show that time alone does not advance the saved step.
    Frames(10);
    EXPECT_EQ(Stored(), 0);
    Press();
    EXPECT_EQ(Stored(), 1);
    EXPECT_EQ(Overlay(), kNothing);
    EXPECT_EQ(tutorial->tutorialStep, 0);  // the new step counts from the next level start

    bm->ReloadLevel();  // the first level lost and replayed
    EXPECT_EQ(tutorial->tutorialStep, 1);
    EXPECT_EQ(Overlay(), (std::array<bool, 5>{true, false, false, true, false}));
    EXPECT_EQ(Buttons(), (std::array<bool, 4>{true, false, false, false}));
}

// Both rows follow the same course: hand, press, a short empty pause, panel, press, done. Step 1
// belongs to level index 0 and step 2 to level index 1, each with its own hand, panel and coin
// button.
TEST_F(TutorialTest, HandStepsHideAtAPressShowThePanelAQuarterSecondLaterAndFinishAtTheNext) {
    struct Case {
        int step, level;
        std::array<bool, 5> hand, panel;
        std::array<bool, 4> buttons;
        // The step saved after the closing press, one more than the row's own step.
        int finished;
    };
    for (Case c : {Case{1,
                        0,
                        {true, false, false, true, false},
                        {false, true, false, false, false},
                        {true, false, false, false},
                        2},
                   Case{2,
                        1,
                        {true, false, false, false, true},
                        {false, false, true, false, false},
                        {false, false, true, false},
                        3}}) {
        SCOPED_TRACE(c.step);
        Start(c.step, c.level);
        EXPECT_EQ(Overlay(), c.hand);
        EXPECT_EQ(Buttons(), c.buttons);
        Frames(5);
        EXPECT_EQ(Overlay(), c.hand);  // waits for a press
        engine.input().SetPointer(true, {100, 100});
        Frames(1);
        // Taken after the frame that handled the press, so the waits below measure from that
        // frame.
        float pressedAt = engine::Time::time();
        EXPECT_EQ(Overlay(), kNothing);
        engine.input().SetPointer(false, {100, 100});
        // The two waits bracket the delay: still empty at 0.2 s, panel visible by 0.3 s. A frame
        // step above 0.05 s could jump past the quarter second in the first wait and break the
        // check.
        RunUntil([&] { return engine::Time::time() - pressedAt >= 0.2f; }, 100);
        EXPECT_EQ(Overlay(), kNothing);
        RunUntil([&] { return engine::Time::time() - pressedAt >= 0.3f; }, 100);
        EXPECT_EQ(Overlay(), c.panel);
        // Showing the panel saves nothing; the step advances with the press that closes it.
        EXPECT_EQ(Stored(), c.step);
        Press();
        EXPECT_EQ(Overlay(), kNothing);
        EXPECT_EQ(Stored(), c.finished);
        // The member keeps the step the sequence began with, so it trails the saved one until
        // CheckTutorial reads it again.
        EXPECT_EQ(tutorial->tutorialStep, c.step);
        // The next start shows nothing of the tutorial (the buttons are the HUD's again).
        tutorial->CheckTutorial();
        EXPECT_EQ(Overlay(), kNothing);
        Press();
        EXPECT_EQ(Stored(), c.finished);
    }
}

TEST_F(TutorialTest, ALevelStartMidSequenceStartsTheStepOverOnce) {
    // Lost levels replayed without a press: still one sequence waiting, not one a start.
    Start(0, 0);
    bm->ReloadLevel();
    // The baseline is taken after a reload, so it describes the same state as the later count. If
    // a reload left its old sequence running, five more would raise the number.
    size_t waiting = engine.routines().runningCount();
    for (int i = 0; i < 5; ++i) bm->ReloadLevel();
    EXPECT_EQ(engine.routines().runningCount(), waiting);
    Press();
    EXPECT_EQ(Stored(), 1);

    // A start while the panel shows: the hand again, then the panel, then the step is done.
    Start(1, 0);
    Press();
    Frames(30);
    EXPECT_EQ(Overlay(), (std::array<bool, 5>{false, true, false, false, false}));
    bm->ReloadLevel();
    EXPECT_EQ(Overlay(), (std::array<bool, 5>{true, false, false, true, false}));
    // This press has to count as the first of a new sequence. One surviving from before the reload
    // would take it as the closing press and save step 2 too early.
    Press();
    EXPECT_EQ(Stored(), 1);
    Frames(30);
    EXPECT_EQ(Overlay(), (std::array<bool, 5>{false, true, false, false, false}));
    Press();
    EXPECT_EQ(Overlay(), kNothing);
    EXPECT_EQ(Stored(), 2);
    // A leftover sequence would bring a panel back during this wait.
    Frames(30);
    EXPECT_EQ(Overlay(), kNothing);
}

TEST_F(TutorialTest, OtherStepAndLevelPairsShowNothingAndLeaveTheHudsButtons) {
    struct Case {
        int step, level;
    };
    // The pairs miss for different reasons: a tutorial step on another level, a step past the last
    // one, a level beyond the second, and a negative step.
    for (Case c :
         {Case{2, 0}, Case{1, 1}, Case{0, 1}, Case{3, 0}, Case{3, 1}, Case{1, 2}, Case{-4, 0}}) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " level " << c.level);
        PlayerPrefs::SetInt(GameDefine::tutorial_step, c.step);
        PlayerPrefs::SetInt("lv", c.level);
        // The HUD sets its buttons for this level first, so the comparison is not made against
        // what the previous case left behind.
        ui->UpdateBtnSpawnState();
        std::array<bool, 4> hud = Buttons();
        tutorial->CheckTutorial();
        // The step is taken over even when it leads to no tutorial, -4 included.
        EXPECT_EQ(tutorial->tutorialStep, c.step);
        EXPECT_EQ(Overlay(), kNothing);
        EXPECT_EQ(Buttons(), hud);
        Press();
        EXPECT_EQ(Stored(), c.step);
    }
}

}  // namespace
}  // namespace game::test
