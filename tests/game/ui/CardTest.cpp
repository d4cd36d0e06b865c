// The card collection and the new-card popup: lists built from the unlock flags, the dinosaur
// page first, unlocks for a watched advertisement, the popup's hidden values and late close
// button, and the fly-back into the card icon.
#include <gtest/gtest.h>

#include "CardTestFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/data/Util.h"
#include "game/ui/CardItem.h"
#include "game/ui/CardUI.h"
#include "game/ui/NewCardUI.h"

namespace game::test {
namespace {

using CardTest = DialogFixture;

// Drives the card dialogs the way a player would: open one through the HUD, let frames pass, press
// buttons by handler name, and read what the widgets show. Unlock state lives in the stored flags,
// so tests set or read them through Util and expect the dialogs to agree. An unlock needs an
// available advertisement, a press, and then WatchAd() to deliver the reward. Opening and closing
// are animated, which is why waits stand between a press and the checks that follow it.
std::vector<CardItem*> Entries(engine::RectTransform* container) {
    std::vector<CardItem*> items;
    // Children without a CardItem are skipped and child order is kept, so the tests can use a
    // card's id as its index.
    for (engine::Transform* child : container->transform().children())
        if (auto* item = child->gameObject().GetComponent<CardItem>()) items.push_back(item);
    return items;
}

TEST_F(CardTest, CollectionListsBothFamiliesFromTheUnlockFlagsDinosaursFirst) {
    // The card data and the flags are changed before the dialog opens, because the entries are
    // expected to be filled by the first frame after that.
    config->liCharCard[3].name = "Ember Archer";
    config->liCharCard[3].lockSprite = "card_locked";
    config->liCharCard[3].activeSprite = "card_warrior_4";
    config->liCharCard[3].hp = 12345;
    Util::SetUnlock(CharacterType::DINOSAUR, 0);
    Util::SetUnlock(CharacterType::DINOSAUR, 4);
    Util::SetUnlock(CharacterType::CHARACTER, 0);
    ui->ShowUICard();
    Frames(1);
    CardUI* cards = Find<CardUI>();
    ASSERT_TRUE(cards);
    EXPECT_TRUE(cards->dinoCards->activeSelf() && cards->tagDino->activeSelf());
    EXPECT_FALSE(cards->charCards->activeSelf() || cards->tagChar->activeSelf());

    for (bool dino : {true, false}) {
        SCOPED_TRACE(dino);
        std::vector<CardItem*> items = Entries(dino ? cards->dinoContainer : cards->charContainer);
        ASSERT_EQ(items.size(), 10u);
        for (int i = 0; i < 10; ++i) {
            // Matches the flags set above: id 0 in both families and id 4 among the dinosaurs
            // only.
            bool unlocked = i == 0 || (dino && i == 4);
            EXPECT_EQ(items[i]->shownCard().id, i);
            EXPECT_EQ(items[i]->activeState->activeSelf(), unlocked) << i;
            EXPECT_EQ(items[i]->lockState->activeSelf(), !unlocked) << i;
        }
    }
    // A locked entry already carries everything it shows once unlocked.
    CardItem* locked = Entries(cards->charContainer)[3];
    EXPECT_EQ(locked->itemName->text, "Ember Archer");
    EXPECT_EQ(locked->iconActive->sprite, "card_warrior_4");
    EXPECT_EQ(locked->iconLock->sprite, "card_locked");
    // The short number format applies here: 12345 is shown as 12K.
    EXPECT_EQ(locked->textHp->text, "12K");
    EXPECT_EQ(locked->textAtk->text, "32");

    // Switching pages must also hide the other page and its tag, so exactly one pair is active at
    // a time.
    ASSERT_TRUE(Click("CardUI.OnClickCharTag"));
    EXPECT_TRUE(cards->charCards->activeSelf() && cards->tagChar->activeSelf());
    EXPECT_FALSE(cards->dinoCards->activeSelf() || cards->tagDino->activeSelf());
}

TEST_F(CardTest, DinosaurListScrollsOnlyOnceTheDialogHasGrown) {
    ui->ShowUICard();
    Frames(1);
    CardUI* cards = Find<CardUI>();
    ASSERT_TRUE(cards);
    // After one frame the dialog is still growing, and its list must not scroll yet.
    EXPECT_FALSE(cards->dinoScroll->vertical);
    EXPECT_LT(cards->transform().localScale.x, 1.f);
    // Long enough for the opening to finish: the scale is then exactly 1, and scrolling is on.
    Seconds(0.35f);
    EXPECT_EQ(cards->transform().localScale.x, 1.f);
    EXPECT_TRUE(cards->dinoScroll->vertical);
    EXPECT_EQ(cards->GetComponent<engine::RectTransform>()->anchoredPosition, engine::Vector2(0, 0))
        << "it flew in from the card icon to the centre";
}

TEST_F(CardTest, UnlockingInTheCollectionNeedsAWatchedAdAndLastsIntoTheNextOpening) {
    ui->ShowUICard();
    Seconds(0.4f);
    CardUI* cards = Find<CardUI>();
    CardItem* third = Entries(cards->dinoContainer)[2];
    // The buttons come in tree order, so index 2 belongs to the third card. The list is taken once
    // and used for both presses.
    std::vector<engine::Button*> unlocks = Pressable("CardItem.OnClickUnlock");
    ASSERT_EQ(unlocks.size(), 10u) << "every dinosaur is still locked";
    unlocks[2]->onClick.Invoke();  // no advertisement ready
    Frames(3);
    // The fixture counts calls of the "ads not available" notice; the press must cause exactly one
    // and leave the card locked.
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(third->lockState->activeSelf());
    EXPECT_FALSE(Util::IsUnlock(CharacterType::DINOSAUR, 2));

    net->rewardedAvailable = true;
    unlocks[2]->onClick.Invoke();
    EXPECT_FALSE(Util::IsUnlock(CharacterType::DINOSAUR, 2)) << "not before the ad has closed";
    // Opens, grants and closes the video, then runs two frames. Only after this may the flag and
    // the entry change.
    WatchAd();
    EXPECT_TRUE(Util::IsUnlock(CharacterType::DINOSAUR, 2));
    EXPECT_TRUE(third->activeState->activeSelf());
    EXPECT_FALSE(third->lockState->activeSelf());

    ASSERT_TRUE(Click("CardUI.OnClickClose"));
    Seconds(0.4f);
    // The first dialog must be gone, or the Find below could return it instead of the newly built
    // one.
    ASSERT_EQ(Count<CardUI>(), 0);
    ui->ShowUICard();
    Frames(1);
    CardItem* again = Entries(Find<CardUI>()->dinoContainer)[2];
    EXPECT_TRUE(again->activeState->activeSelf());
    // Ten locked dinosaurs less the one just unlocked: its button is no longer pressable.
    EXPECT_EQ(Pressable("CardItem.OnClickUnlock").size(), 9u);
}

TEST_F(CardTest, ClosingFliesBackAndPlaysTheCardIconOnceAtTheEnd) {
    ui->ShowUICard();
    Seconds(0.4f);
    ASSERT_TRUE(Click("CardUI.OnClickClose"));
    // The flight back is still under way after 0.24 s and over by 0.34 s. The icon's animation
    // must wait until the dialog has arrived.
    Seconds(0.24f);
    EXPECT_EQ(cardAnimPlays, 0);
    EXPECT_EQ(Count<CardUI>(), 1);
    Seconds(0.1f);
    EXPECT_EQ(cardAnimPlays, 1);
    EXPECT_EQ(Count<CardUI>(), 0);
}

TEST_F(CardTest, NewCardPopupHidesTheCardUntilAWatchedAdUnlocksIt) {
    struct Case {
        CharacterType type;
        const char* title;
    };
    for (Case c : {Case{CharacterType::CHARACTER, "NEW WARRIOR"},
                   Case{CharacterType::DINOSAUR, "NEW DINOSAUR"}}) {
        SCOPED_TRACE(c.title);
        // A copy, so the edits below reach the popup without altering the configuration. Index 5
        // is also the id checked in the unlock flag later.
        Card card =
            (c.type == CharacterType::DINOSAUR ? config->liDinoCard : config->liCharCard)[5];
        card.name = "Storm Horn";
        card.lockSprite = "card_locked";
        card.activeSprite = "card_dino_6";
        card.hp = 20000;
        card.atk = 75;
        ui->ShowNewCardUI(card);
        Seconds(0.5f);
        NewCardUI* popup = Find<NewCardUI>();
        ASSERT_TRUE(popup);
        EXPECT_EQ(popup->title->text, c.title);
        // Name, health and attack are masked and the locked picture is shown, although the card
        // passed in holds the real values.
        EXPECT_EQ(popup->cardName->text, "?");
        EXPECT_EQ(popup->textHp->text, "?");
        EXPECT_EQ(popup->textAtk->text, "?");
        EXPECT_EQ(popup->iconActive->sprite, "card_locked");
        // Click returns false when no button bound to the handler can be pressed, so this checks
        // the button's state, not the handler.
        EXPECT_FALSE(Click("NewCardUI.OnClickClose")) << "no close during the first 3 seconds";

        net->rewardedAvailable = true;
        ASSERT_TRUE(Click("NewCardUI.OnClickUnlock"));
        WatchAd();
        EXPECT_TRUE(Util::IsUnlock(c.type, 5));
        EXPECT_EQ(popup->cardName->text, "Storm Horn");
        EXPECT_EQ(popup->iconActive->sprite, "card_dino_6");
        // 20000 reaches the K unit, while an attack of 75 is below 10000 and stays written out.
        EXPECT_EQ(popup->textHp->text, "20K");
        EXPECT_EQ(popup->textAtk->text, "75");
        EXPECT_TRUE(popup->efxCoin->isPlaying());
        // The reward replaces both earlier buttons with btnCloseEnd, so the card can be closed at
        // once, without the usual wait.
        EXPECT_FALSE(popup->btnUnlock->activeSelf() || popup->btnClose->activeSelf());
        EXPECT_TRUE(popup->btnCloseEnd->activeSelf());

        ASSERT_TRUE(Click("NewCardUI.OnClickClose"));
        // The background goes immediately, while the popup itself still needs time to fly back.
        EXPECT_FALSE(popup->bg->activeSelf());
        Seconds(0.4f);
        EXPECT_EQ(Count<NewCardUI>(), 0);
    }
    // One play for each of the two passes; the counter is not reset between them.
    EXPECT_EQ(cardAnimPlays, 2);
}

TEST_F(CardTest, PopupClosedWithoutAnAdLeavesTheCardLockedAfterItsCloseButtonGrows) {
    ui->ShowNewCardUI(config->liDinoCard[7]);
    Seconds(0.5f);
    NewCardUI* popup = Find<NewCardUI>();
    ASSERT_TRUE(popup);
    Seconds(2.8f);  // 2.9 s after the popup opened
    EXPECT_FALSE(Click("NewCardUI.OnClickClose"));
    // The close button appears in this interval and has to reach full size before the press below.
    Seconds(0.3f);
    EXPECT_EQ(popup->btnClose->transform().localScale.x, 1.f);
    ASSERT_TRUE(Click("NewCardUI.OnClickClose"));
    Seconds(0.4f);
    EXPECT_EQ(Count<NewCardUI>(), 0);
    // Closing the popup must not unlock anything by itself; only the reward does.
    EXPECT_FALSE(Util::IsUnlock(CharacterType::DINOSAUR, 7));
}

}  // namespace
}  // namespace game::test
