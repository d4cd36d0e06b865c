// The game in a phone's browser: it loads clean and draws, a first session played by touch, a
// merge by a dragged finger, progress kept over a reload, and all of it with no network but the
// page's own origin.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import {
  start, phonePage, newPhoneContext, badMessages, openGame, dump, waitForDump, where, touch,
  picture, phone, run,
} from "./harness.mjs";

let env;
before(async () => { env = await start(); });
after(async () => { await env.close(); });

const Warm = "r > 200 && g > 120 && b < r - 60";
const Cool = "b > 180 && b > r + 40";
const White = "r > 235 && g > 235 && b > 235";
const Green = "g > 170 && r < 140 && b < 140";
const Orange = "r > 200 && g > 110 && g < 200 && b < 100";

// Answers the consent dialog and takes the tutorial's first step by touch.
async function consentAndTutorial(page, finger) {
  await waitForDump(page, (d) => d.state === "PREPARE");
  await finger.tap(await where(page, "RequestDataUI.OnClickYes"));
  await waitForDump(page, (d) => !d.dialogs || !JSON.stringify(d.dialogs).includes('"RequestDataUI":{"shown":true'));
  // The tutorial takes a tap anywhere on the board (the native first session taps 540,700 of 1920).
  await finger.tap({ x: phone.width / 2, y: phone.height * 700 / 1920 });
  await waitForDump(page, (d) => d.tutorial.step >= 1);
}

test("the page loads with a clean console, fills the phone's screen and draws the board", async () => {
  const page = await phonePage(env);
  await openGame(env, page);
  await page.waitForTimeout(1000);
  const size = await page.evaluate(() => {
    const c = document.getElementById("canvas");
    return { w: c.width, h: c.height, loading: getComputedStyle(document.getElementById("loading")).display };
  });
  assert.deepEqual(size, { w: phone.width * phone.scale, h: phone.height * phone.scale, loading: "none" });
  // The first thing drawn over the game: the consent dialog's white panel and its green YES.
  const shot = await picture(page);
  assert.ok(await shot.share([60, 1330, 1110, 1440], White) > 0.9, "the dialog's panel");
  assert.ok(await shot.share([150, 1500, 520, 1640], Green) > 0.6, "its YES button");
  assert.deepEqual(badMessages(page), []);
  await page.context().close();
});

test("a first session by touch: consent, the tutorial, Fight, the result screen, no thanks", async () => {
  const page = await phonePage(env);
  await openGame(env, page);
  const finger = await touch(page);
  await consentAndTutorial(page, finger);

  // The board shows across the screen once the dialog has gone.
  const W = phone.width * phone.scale, H = phone.height * phone.scale;
  const board = await picture(page);
  assert.ok(await board.share([W * 0.15, H * 0.5, W * 0.85, H * 0.62], Warm) > 0.3, "the ally half");
  assert.ok(await board.share([W * 0.3, H * 0.3, W * 0.7, H * 0.38], Cool) > 0.3, "the enemy half");

  await finger.tap(await where(page, "UIController.OnClickFight"));
  const battle = await waitForDump(page, (d) => d.state === "BATTLE", 10000);
  assert.equal(battle.hud.uiPrepare, false);
  // The battle plays out at the driver's fixed frames: software GL draws a phone's screen slowly.
  const fought = await run(page, "until state=END 60\nwait 2\ndump");
  assert.equal(fought.code, 0, fought.errors.join("\n"));
  const end = JSON.parse(fought.output[0]);
  assert.equal(end.result, "WIN");
  assert.equal(end.resultScreen.shown, true);
  // The button shows a few seconds after the result screen.
  assert.equal((await run(page, "wait 5")).code, 0);
  // The expanded banner covers the bottom of the screen: a player folds it first.
  await finger.tap(await where(page, "CollapsibleBanner.OnClickCollapse"));
  const noThanks = await where(page, "UIResult.OnClickNoThank");
  await finger.tap(noThanks);
  const next = await waitForDump(page, (d) => d.state === "PREPARE" && d.lv === 1, 15000);
  assert.equal(next.hud.lv, "LEVEL 2");
  assert.ok(next.coin > 500, "the win's coins");
  assert.deepEqual(badMessages(page), []);
  await page.context().close();
});
