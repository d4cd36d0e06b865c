// The game in a phone's browser: it loads clean and draws, a first session played by touch, a
// merge by a dragged finger, progress kept over a reload, and all of it with no network but the
// page's own origin.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import {
  start, phonePage, newPhoneContext, badMessages, openGame, dump, waitForDump, where, touch,
  picture, phone, run, gameStarted, consentYes, toTwoBoughtUnits,
} from "./harness.mjs";

let env;
before(async () => { env = await start(); });
after(async () => { await env.close(); });

const Warm = "r > 200 && g > 120 && b < r - 60";
const Cool = "b > 180 && b > r + 40";
const White = "r > 235 && g > 235 && b > 235";
const Green = "g > 170 && r < 140 && b < 140";
const Orange = "r > 200 && g > 110 && g < 200 && b < 100";

// A rectangle of device pixels around a CSS point, half-sizes in CSS pixels.
function around(p, halfWidth, halfHeight) {
  const s = phone.scale;
  return [(p.x - halfWidth) * s, (p.y - halfHeight) * s, (p.x + halfWidth) * s, (p.y + halfHeight) * s]
    .map(Math.round);
}

// Answers the consent dialog and takes the tutorial's first step by touch.
async function consentAndTutorial(page, finger) {
  await waitForDump(page, (d) => d.state === "PREPARE" && d.dialogs.includes("RequestDataUI"));
  await finger.tap(await where(page, "RequestDataUI.OnClickYes"));
  await waitForDump(page, (d) => !d.dialogs.includes("RequestDataUI"));
  // The tutorial takes a tap anywhere on the board (the native first session taps 540,700 of 1920).
  await finger.tap({ x: phone.width / 2, y: phone.height * 700 / 1920 });
  await waitForDump(page, (d) => d.tutorial.step >= 1);
}

test("the page loads with a clean console, fills the phone's screen and draws the board", async () => {
  const page = await phonePage(env);
  await openGame(env, page, "", { drawn: true });
  const size = await page.evaluate(() => {
    const c = document.getElementById("canvas");
    return { w: c.width, h: c.height, loading: getComputedStyle(document.getElementById("loading")).display };
  });
  assert.deepEqual(size, { w: phone.width * phone.scale, h: phone.height * phone.scale, loading: "none" });
  // The first thing drawn over the game: the consent dialog, its green YES on its white panel.
  const yes = await where(page, "RequestDataUI.OnClickYes");
  const shot = await picture(page);
  assert.ok(await shot.share(around({ x: yes.x - 45, y: yes.y }, 12, 8), Green) > 0.6, "the YES button beside its word");
  assert.ok(await shot.share(around({ x: yes.x, y: yes.y - 45 }, 40, 6), White) > 0.8, "the panel above it");
  assert.deepEqual(badMessages(page), []);
  await page.context().close();
});

test("a first session by touch: consent, the tutorial, Fight, the result screen, no thanks", async () => {
  const page = await phonePage(env);
  await openGame(env, page);
  const finger = await touch(page);
  assert.equal(await page.evaluate(() => window.mergeboard.audioResumeTries()), 0);
  await consentAndTutorial(page, finger);
  // The first lifted finger resumes the sound (a browser starts it suspended until a gesture).
  assert.ok(await page.evaluate(() => window.mergeboard.audioResumeTries()) >= 1);
  assert.equal(await page.evaluate(() => window.mergeboard.audioState()), "running");

  // The board shows across the screen once the dialog has gone.
  const board = await picture(page);
  // The halves between their corner slots: warm tiles under the allies, cool under the enemies.
  const span = async (side) => {
    const corners = await Promise.all([0, 4, 10, 14].map((n) => where(page, `${side} ${n}`)));
    const xs = corners.map((p) => p.x), ys = corners.map((p) => p.y);
    return [Math.min(...xs), Math.min(...ys), Math.max(...xs), Math.max(...ys)].map((v) => Math.round(v * phone.scale));
  };
  assert.ok(await board.share(await span("slot"), Warm) > 0.3, "the ally half");
  assert.ok(await board.share(await span("enemy"), Cool) > 0.4, "the enemy half");
  const fight = await where(page, "UIController.OnClickFight");
  assert.ok(await board.share(around(fight, 60, 14), Orange) > 0.35, "the orange Fight button");

  await finger.tap(fight);
  const battle = await waitForDump(page, (d) => d.state === "BATTLE", 5);
  assert.equal(battle.hud.uiPrepare, false);
  // The battle plays out at the driver's fixed frames: software GL draws a phone's screen slowly.
  const fought = await run(page, "until state=END 60\nwait 2\ndump");
  assert.equal(fought.code, 0, fought.errors.join("\n"));
  const end = JSON.parse(fought.output[0]);
  assert.equal(end.result, "WIN");
  assert.equal(end.resultScreen.shown, true);
  // The button shows a few seconds after the result screen.
  assert.equal((await run(page, "wait 5")).code, 0);
  // An expanded banner covers the bottom of the screen: a player folds it first.
  const fold = await where(page, "CollapsibleBanner.OnClickCollapse", 0).catch(() => null);
  if (fold) await finger.tap(fold);
  const noThanks = await where(page, "UIResult.OnClickNoThank");
  const result = await picture(page);
  assert.ok(await result.share(around(noThanks, 40, 10), Warm) < 0.05, "the board is darkened");
  await finger.tap(noThanks);
  const next = await waitForDump(page, (d) => d.state === "PREPARE" && d.lv === 1, 10);
  assert.equal(next.hud.lv, "LEVEL 2");
  assert.ok(next.coin > 500, "the win's coins");
  assert.deepEqual(badMessages(page), []);
  await page.context().close();
});

function storedPrefs(page) {
  return page.evaluate(() => JSON.parse(localStorage.getItem("mergeboard.prefs")));
}

test("a finger drags a unit onto its twin: they merge, the stored formation follows, a reload keeps it all", async () => {
  const page = await phonePage(env);
  await openGame(env, page, "?seed=3&now=2026-05-04%2012:00:00");
  const setup = await run(page, `${consentYes}\n${toTwoBoughtUnits}`);
  assert.equal(setup.code, 0, setup.errors.join("\n"));
  const before = JSON.parse(setup.output.at(-1));
  assert.ok(before.allies.some((u) => u.slot === 13 && u.lv === 1), JSON.stringify(before.allies));
  assert.ok(before.allies.some((u) => u.slot === 1 && u.lv === 1));

  const finger = await touch(page);
  await finger.drag(await where(page, "slot 13"), await where(page, "slot 1"), () => where(page, "held"));
  const after = await waitForDump(page, (d) => d.allies.some((u) => u.slot === 1 && u.lv === 2), 5);
  assert.ok(!after.allies.some((u) => u.slot === 13), "the dragged unit has gone into the merge");
  const stored = await storedPrefs(page);
  const formation = JSON.parse(stored.AllyData.s);
  assert.ok(formation.liAOData.some((u) => u.posIndex === 1 && u.lv === 2), stored.AllyData.s);
  assert.ok(!formation.liAOData.some((u) => u.posIndex === 13));

  // A tab is closed, never quit: what was stored by the last frame is what comes back.
  await page.reload();
  await gameStarted(page);
  // The scene takes a few frames to lay out the stored level; a lost one would show level 1.
  const back = await waitForDump(page, (d) => d.state === "PREPARE" && d.hud.lv === "LEVEL 2" && d.allies.length > 0);
  assert.equal(back.lv, after.lv);
  assert.equal(back.hud.lv, "LEVEL 2");
  assert.equal(back.coin, after.coin);
  assert.deepEqual(back.allies.map((u) => [u.slot, u.lv]), after.allies.map((u) => [u.slot, u.lv]));
  assert.deepEqual(badMessages(page), []);
  await page.context().close();
});

test("with every request off the page's origin blocked, the game loads and plays", async () => {
  const context = await newPhoneContext(env);
  const blocked = [];
  await context.route("**/*", (route) => {
    const url = new URL(route.request().url());
    if (url.origin === env.origin) return route.continue();
    blocked.push(url.href);
    return route.abort("internetdisconnected");
  });
  // A deployment whose remote configuration lives elsewhere: its fetch fails, the game goes on.
  await context.route(`${env.origin}/settings.json`, (route) =>
    route.fulfill({ contentType: "application/json",
      body: JSON.stringify({ remote_config_url: "https://config.invalid/remote.json", remote_config_timeout_ms: 2000 }) }));
  const page = await phonePage(env, context);
  await openGame(env, page);
  const finger = await touch(page);
  await consentAndTutorial(page, finger);
  await finger.tap(await where(page, "UIController.OnClickFight"));
  await waitForDump(page, (d) => d.state === "BATTLE", 5);
  const fought = await run(page, "until state=END 60\ndump");
  assert.equal(fought.code, 0, fought.errors.join("\n"));
  assert.equal(JSON.parse(fought.output[0]).result, "WIN");
  assert.ok(blocked.some((u) => u.startsWith("https://config.invalid/")), JSON.stringify(blocked));
  const problems = badMessages(page).filter((m) => !/remote config|config\.invalid|ERR_INTERNET_DISCONNECTED|Failed to load resource/.test(m.text));
  assert.deepEqual(problems, []);
  await context.close();
});

test("the driver called before the game has started answers with a clear error, then plays once ready", async () => {
  const page = await phonePage(env);
  // The game's binary is held back, so the page is still loading when the driver is called.
  let release;
  const held = new Promise((r) => { release = r; });
  // The build names the wasm by its content's hash.
  await page.route("**/mergeboard.*.wasm", async (route) => { await held; await route.continue(); });
  await page.goto(`${env.origin}/?headless`);
  await page.waitForFunction(() => window.mergeboard && typeof window.mergeboard.run === "function");
  const early = await run(page, "dump");
  assert.equal(early.code, 2);
  assert.deepEqual(early.output, []);
  assert.match(early.errors.join("\n"), /not started yet.*mergeboard\.ready/);
  release();
  await page.evaluate(() => window.mergeboard.ready);
  const later = await run(page, "dump");
  assert.equal(later.code, 0, later.errors.join("\n"));
  assert.equal(JSON.parse(later.output[0]).frame >= 0, true);
  assert.deepEqual(badMessages(page), []);
  await page.context().close();
});
