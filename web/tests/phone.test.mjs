// The page on a phone's shapes and in the background: a notched screen keeps the banners, the HUD
// and every button inside its safe area; a phone held sideways is asked to turn; a wide desktop
// window shows the portrait game in the middle; a hidden page draws nothing and its sound stops.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { start, phonePage, openGame, dump, waitForDump, run, phone, badMessages } from "./harness.mjs";

let env;
before(async () => { env = await start(); });
after(async () => { await env.close(); });

test("a merge, a purchase and a win buzz the phone, and nothing does while the sound is off", async () => {
  const page = await phonePage(env);
  await page.addInitScript(() => {
    window.buzzes = [];
    navigator.vibrate = (ms) => { window.buzzes.push(ms); return true; };
  });
  await openGame(env, page, "?seed=3&now=2026-05-04%2012:00:00");
  const buzzes = () => page.evaluate(() => window.buzzes.slice());
  const step = async (script) => {
    const r = await run(page, script);
    assert.equal(r.code, 0, r.errors.join("\n"));
  };
  await step("until state=PREPARE 10\nwait 0.5\nclick RequestDataUI.OnClickYes\nwait 0.5\ntap 540 700\nfight\nuntil state=END 60");
  const won = await buzzes();
  assert.equal(won.length, 1, "the win");
  await step("wait 7\nclick UIResult.OnClickNoThank\nuntil state=PREPARE 5\nwait 1\nclick UIController.OnClickSpawnDinoCoin");
  assert.equal((await buzzes()).length, 2, "a purchase");
  const sound = "click UIController.ShowSettingUI\nwait 0.5\nclick SettingUI.OnClickSwitchSound\nclick SettingUI.Close\nwait 0.5";
  const allies = (await dump(page)).allies.length;
  await step(`${sound}\nclick UIController.OnClickSpawnDinoCoin\nwait 0.5`);
  assert.equal((await dump(page)).allies.length, allies + 1, "the second purchase was made");
  assert.equal((await buzzes()).length, 2, "no buzz with the sound off");
  await step(`${sound}\ndrag 13 1\nwait 0.5`);
  const merged = await buzzes();
  assert.equal(merged.length, 3, "the merge, with the sound back on");
  assert.ok(merged.every((ms) => ms > 0 && ms <= 100), `short buzzes: ${merged}`);
  await page.context().close();
});

// A notched phone: the status bar and camera at the top, the home indicator at the bottom.
const notch = { top: 47, bottom: 34, left: 0, right: 0 };

async function notchedPage(insets) {
  const page = await phonePage(env);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets });
  return page;
}

// Every rect of the dump that a player must see or touch: buttons, banner strips, HUD elements.
function rects(d) {
  const out = [];
  for (const b of d.buttons) out.push({ what: `button ${b.handler}`, ...b });
  for (const b of d.banners || []) out.push({ what: `banner ${b.name}`, ...b });
  for (const [name, r] of Object.entries((d.layout && d.layout.hud) || {})) out.push({ what: `hud ${name}`, ...r });
  return out;
}

test("on a notched phone the banners, the HUD and the buttons stay clear of the notch and the home indicator", async () => {
  const plain = await phonePage(env);
  await openGame(env, plain);
  const before = await waitForDump(plain, (d) => d.state === "PREPARE" && d.buttons.some((b) => b.handler === "RequestDataUI.OnClickYes"));
  await plain.context().close();

  const page = await notchedPage(notch);
  await openGame(env, page);
  const d = await waitForDump(page, (d) => d.state === "PREPARE" && d.buttons.some((b) => b.handler === "RequestDataUI.OnClickYes"));
  const top = notch.top * phone.scale, bottom = (phone.height - notch.bottom) * phone.scale;
  const all = rects(d);
  assert.ok(all.length > 5, "the dump shows what is on screen");
  for (const r of all) {
    assert.ok(r.y >= top - 0.5, `${r.what} starts at ${r.y}, under the notch (${top})`);
    assert.ok(r.y + r.h <= bottom + 0.5, `${r.what} ends at ${r.y + r.h}, under the home indicator (${bottom})`);
  }
  // Without insets the same HUD reaches higher: the safe area moved it.
  const level = (x) => rects(x).find((r) => r.what === "hud textLevel");
  assert.ok(level(before) && level(d), "the level label is in the HUD's layout");
  assert.ok(level(d).y > level(before).y + notch.top, "the level label came down below the notch");
  assert.deepEqual(badMessages(page), []);

  // Back at the plain screen shape after the insets go (a phone turned into a notch-free shape).
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: { top: 0, bottom: 0, left: 0, right: 0 } });
  await run(page, "frames 2");
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  const after = await dump(page);
  assert.ok(Math.abs(level(after).y - level(before).y) < 1, "the HUD goes back up when the notch is gone");
  await page.context().close();
});

test("a phone held sideways is asked to turn; a wide desktop window shows the portrait game in the middle", async () => {
  const sideways = await env.browser.newContext({ viewport: { width: phone.height, height: phone.width }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  let page = await phonePage(env, sideways);
  await openGame(env, page);
  const hint = await page.evaluate(() => {
    const el = document.getElementById("turn");
    const box = el.getBoundingClientRect();
    return { shown: getComputedStyle(el).display !== "none", w: box.width, h: box.height, text: el.textContent };
  });
  assert.equal(hint.shown, true);
  assert.ok(hint.w >= phone.height - 1 && hint.h >= phone.width - 1, "the hint covers the screen");
  assert.match(hint.text, /turn your phone/i);
  await sideways.close();

  // Upright, no hint.
  page = await phonePage(env);
  await openGame(env, page);
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById("turn")).display), "none");
  await page.context().close();

  const desktop = await env.browser.newContext({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 });
  page = await phonePage(env, desktop);
  await openGame(env, page);
  const box = await page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return { x: r.x, w: r.width, h: r.height, hint: getComputedStyle(document.getElementById("turn")).display };
  });
  assert.equal(box.hint, "none", "a desktop window is not asked to turn");
  assert.ok(Math.abs(box.w - 720 * 9 / 16) <= 1 && box.h === 720, `a portrait column ${box.w}x${box.h}`);
  assert.ok(Math.abs(box.x + box.w / 2 - 640) <= 1, "in the middle of the window");
  await desktop.close();
});

// The page as the browser sees it hidden (another tab, the phone's home screen).
async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

// What the page's own animation frames do over `frames` of them: frames drawn, game frames run.
async function overFrames(page, frames) {
  const first = await page.evaluate(() => ({ drawn: window.mergeboard.framesDrawn() }));
  const d0 = await dump(page);
  await page.evaluate((n) => new Promise((resolve) => {
    let left = n;
    const step = () => (--left > 0 ? requestAnimationFrame(step) : resolve());
    requestAnimationFrame(step);
  }), frames);
  const d1 = await dump(page);
  const drawn = (await page.evaluate(() => window.mergeboard.framesDrawn())) - first.drawn;
  return { drawn, gameFrames: d1.frame - d0.frame };
}

test("a hidden page draws nothing, runs no frames and suspends its sound; shown again it plays on", async () => {
  const page = await phonePage(env);
  await openGame(env, page);
  await waitForDump(page, (d) => d.state === "PREPARE" && d.dialogs.includes("RequestDataUI"));
  assert.equal(await page.evaluate(() => window.mergeboard.audioState()), "running");
  // The idle board breathes a few times a second, so some of the frames are drawn.
  const shown = await overFrames(page, 30);
  assert.ok(shown.drawn >= 1 && shown.gameFrames >= 20, `shown: ${JSON.stringify(shown)}`);

  await setHidden(page, true);
  await page.waitForFunction(() => window.mergeboard.audioState() === "suspended", null, { timeout: 5000 });
  const hidden = await overFrames(page, 20);
  assert.deepEqual(hidden, { drawn: 0, gameFrames: 0 });

  await setHidden(page, false);
  await page.waitForFunction(() => window.mergeboard.audioState() === "running", null, { timeout: 5000 });
  const back = await overFrames(page, 30);
  assert.ok(back.drawn >= 1 && back.gameFrames >= 20, `shown again: ${JSON.stringify(back)}`);
  assert.deepEqual(badMessages(page), []);
  await page.context().close();
});
