// The page with the web's game-ads placement API: the network's script is a stand-in served by
// the test (ad-standin.js: the API's documented surface, answering as each test plans), every
// other address off the page's origin is blocked, so the real script is never fetched.
// Interstitials hold the game from inside beforeAd; rewards pay on adViewed only; every
// breakStatus ends as "not ready"; the banner's slot lies over the strip the dump reports at
// every screen shape; a missing or silent script leaves a playable game; and the game scripts
// played on the local network play the same here.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { start, phonePage, newPhoneContext, badMessages, dump, run, waitForDump, gameStarted, sourceDir, toTwoBoughtUnits } from "./harness.mjs";

const standIn = fs.readFileSync(new URL("./ad-standin.js", import.meta.url), "utf8");
const scriptPath = "/test-ads/placement.js";
const client = "pub-0000000000000042";
const binary = process.env.MERGEBOARD_BIN || path.join(sourceDir, "build/debug/mergeboard");

let env;
before(async () => { env = await start(); });
after(async () => { await env.close(); });

// A browser context whose page loads the stand-in as the network's script. `script`: "serve"
// (the stand-in), "block" (the request fails) or "hang" (never answered).
async function adsPage({ plan = {}, settings = {}, script = "serve", context } = {}) {
  // No service worker: the settings are routed, and a worker's fetch of them would pass by.
  context = context || (await newPhoneContext(env, { serviceWorkers: "block" }));
  await context.route("**/*", (route) => {
    const url = new URL(route.request().url());
    if (url.origin !== env.origin) return route.abort("internetdisconnected");
    if (url.pathname === scriptPath) {
      if (script === "block") return route.abort("blockedbyclient");
      if (script === "hang") return;  // never answered
      return route.fulfill({ contentType: "text/javascript", body: standIn });
    }
    if (url.pathname === "/settings.json")
      return route.fulfill({ contentType: "application/json", body: JSON.stringify({
        web_ads_client: client, web_ads_script_url: env.origin + scriptPath, web_ads_test: true,
        web_ads_timeout_ms: 2000, ...settings }) });
    return route.continue();
  });
  await context.addInitScript((p) => { window.standInPlan = p; }, plan);
  const page = await phonePage(env, context);
  page.attribution = [];
  return page;
}

async function open(page, query) {
  await page.goto(`${env.origin}/${query}`);
  await gameStarted(page);
}

// A dump, keeping the attribution events it reports (each dump gives those since the last).
async function look(page) {
  const d = await dump(page);
  for (const e of d.events || []) if (e.sdk === "attribution") page.attribution.push(e.name);
  return d;
}

async function until(page, test, seconds = 30) {
  for (let t = 0; t <= seconds * 10; ++t) {
    const d = await look(page);
    if (test(d)) return d;
    await run(page, "frames 6");
    await page.waitForTimeout(20);
  }
  throw new Error("timed out; last dump: " + JSON.stringify(await look(page)).slice(0, 1500));
}

function standInState(page) {
  // Nothing yet before the page has loaded the script.
  return page.evaluate(() => JSON.parse(JSON.stringify(window.standIn || { configs: [], breaks: [], probes: [] })));
}

async function untilStandIn(page, test, seconds = 20) {
  for (let t = 0; t <= seconds * 20; ++t) {
    const s = await standInState(page);
    if (test(s)) return s;
    await page.waitForTimeout(50);
  }
  throw new Error("the stand-in never got there: " + JSON.stringify(await standInState(page)).slice(0, 1500));
}

function setPlan(page, plan) {
  return page.evaluate((p) => Object.assign(window.standIn.plan, p), plan);
}

const lastBreak = (s, type) => s.breaks.filter((b) => b.type === type).at(-1);
const consent = "until state=PREPARE 10\nwait 0.5\nclick RequestDataUI.OnClickYes\nwait 1";
const completed = (page) => page.attribution.filter((n) => n === "af_rewarded_ad_completed").length;
const webAdsLines = /^web ads: |Failed to load resource|ERR_BLOCKED_BY_CLIENT|ERR_INTERNET_DISCONNECTED/;

test("an interstitial pauses and mutes the game inside beforeAd and resumes it after; the tag, sound and consent reach the API", async () => {
  const page = await adsPage({ plan: { adMs: 1500 } });
  // The page's own frames move the game here, and its sound is on.
  await open(page, "?ad-test-panel");
  const tag = await page.evaluate(() => {
    const s = document.querySelector("script[data-ad-client]");
    return { src: s.src, test: s.getAttribute("data-adbreak-test"), hint: s.getAttribute("data-ad-frequency-hint"),
      cross: s.crossOrigin, client: s.getAttribute("data-ad-client") };
  });
  assert.deepEqual(tag, { src: `${env.origin}${scriptPath}?client=${client}`, test: "on", hint: "30s", cross: "anonymous", client });
  let s = await untilStandIn(page, (x) => x.breaks.length > 0);
  assert.deepEqual(s.configs[0], { sound: "on", preloadAdBreaks: "on" });
  assert.equal(lastBreak(s, "reward").np, 1, "before the player answers: non-personalised");

  assert.equal((await run(page, consent)).code, 0);
  await until(page, (d) => d.ads.interstitialReady && d.ads.page.api === "ready");
  const r = await run(page, "click AdTesting.ShowInter");
  assert.equal(r.code, 0, r.errors.join("\n"));
  s = await untilStandIn(page, (x) => x.probes.some((p) => p.when === "beforeAd"));
  const inside = s.probes.find((p) => p.when === "beforeAd");
  assert.equal(inside.held, true, "frames held when beforeAd returns");
  assert.equal(inside.muted, true, "the game's volume is off when beforeAd returns");
  assert.equal(inside.gain, 0, "the sound device's gain is off");
  assert.equal(lastBreak(s, "next").np, 0, "after a yes: personalised");
  // Held: the page's animation frames go by, the game's do not.
  const a = await look(page);
  await page.waitForTimeout(400);
  const b = await look(page);
  assert.equal(b.frame, a.frame);
  assert.equal(a.ads.page.holding, true);

  s = await untilStandIn(page, (x) => x.probes.some((p) => p.when === "afterAd"));
  const outside = s.probes.find((p) => p.when === "afterAd");
  assert.deepEqual([outside.held, outside.muted], [false, false]);
  assert.equal(outside.gain, 1);
  const after = await until(page, (d) => d.adTestPanel === "Success Inter");
  assert.ok(after.frame > b.frame, "the game goes on");

  // The sound switch reaches adConfig at each change.
  assert.equal((await run(page, "click UIController.ShowSettingUI\nwait 1\nclick SettingUI.OnClickSwitchSound\nframes 2")).code, 0);
  await untilStandIn(page, (x) => x.configs.at(-1).sound === "off");
  assert.equal((await run(page, "click SettingUI.OnClickSwitchSound\nframes 2")).code, 0);
  s = await untilStandIn(page, (x) => x.configs.at(-1).sound === "on");
  assert.equal(s.configs.length, 3);
  assert.deepEqual(badMessages(page), []);
  await page.context().close();
});

test("a rewarded video pays on adViewed only; an offer ignored by a newer break is never paid", async () => {
  const page = await adsPage({ plan: { rewardEnd: "dismissed" } });
  await open(page, "?headless&ad-test-panel");
  assert.equal((await run(page, consent)).code, 0);
  await until(page, (d) => d.ads.rewardedReady);
  assert.equal((await run(page, "click AdTesting.ShowReward")).code, 0);
  await untilStandIn(page, (x) => x.breaks.some((b) => b.type === "reward" && b.status === "dismissed"));
  await until(page, (d) => d.adTestPanel === "Failed Reward");
  assert.equal(completed(page), 0);

  await setPlan(page, { rewardEnd: "viewed" });
  await until(page, (d) => d.ads.rewardedReady);
  assert.equal((await run(page, "click AdTesting.ShowReward")).code, 0);
  await until(page, (d) => d.adTestPanel === "Success Reward");
  assert.equal(completed(page), 1);

  // An offer that a newer placement supersedes, then (a faulty script) calls adViewed anyway.
  await until(page, (d) => d.ads.rewardedReady);
  await setPlan(page, { lateView: true, next: "frequencyCapped", reward: "frequencyCapped" });
  const offered = lastBreak(await standInState(page), "reward");
  assert.equal(offered.status, null, "offered, not answered yet");
  assert.equal((await run(page, "click AdTesting.ShowInter")).code, 0);
  await untilStandIn(page, (x) => x.breaks.filter((b) => b.type === "reward").some((b) => b.status === "viewed" && !b.shown));
  const d = await until(page, (x) => x.ads.page.interstitial === "idle");
  assert.equal(d.adTestPanel, "Begin Inter", "a capped interstitial runs no callback");
  assert.equal(d.ads.rewardedReady, false);
  await run(page, "frames 30");
  await look(page);
  assert.equal(completed(page), 1, "nothing granted for the ignored offer");
  assert.deepEqual(badMessages(page), []);
  await page.context().close();
});

test("every breakStatus but a shown ad ends as not ready, with the rewarded buttons' fallbacks", async () => {
  const page = await adsPage({ plan: { reward: "frequencyCapped" } });
  await open(page, "?headless&ad-test-panel");
  assert.equal((await run(page, consent)).code, 0);
  await until(page, (d) => d.ads.interstitialReady);
  for (const status of ["notReady", "timeout", "error", "noAdPreloaded", "frequencyCapped", "ignored", "other", "dismissed", "invalid"]) {
    await setPlan(page, { next: status });
    const asked = (await standInState(page)).breaks.length;
    assert.equal((await run(page, "click AdTesting.ShowInter")).code, 0, status);
    await untilStandIn(page, (x) => x.breaks.length > asked && lastBreak(x, "next").status === status);
    const d = await until(page, (x) => x.ads.interstitialReady);
    assert.equal(d.adTestPanel, "Begin Inter", status);
    assert.equal(d.ads.page.holding, false, status);
  }
  // No reward offered: a rewarded request falls back to an interstitial, which pays when shown
  // and does nothing when it is not.
  const d = await until(page, (x) => x.ads.page.reward === "idle" && x.ads.interstitialReady);
  assert.equal(d.ads.rewardedReady, false);
  await setPlan(page, { next: "noAdPreloaded" });
  assert.equal((await run(page, "click AdTesting.ShowReward\nframes 6")).code, 0);
  await untilStandIn(page, (x) => lastBreak(x, "next").status === "noAdPreloaded" && lastBreak(x, "next").status !== null);
  assert.equal((await until(page, (x) => x.ads.interstitialReady)).adTestPanel, "Begin Reward");
  await setPlan(page, { next: "viewed" });
  await until(page, (x) => x.ads.interstitialReady && !x.ads.rewardedReady);
  assert.equal((await run(page, "click AdTesting.ShowReward")).code, 0);
  await until(page, (x) => x.adTestPanel === "Success Reward");
  assert.deepEqual(badMessages(page), []);
  await page.context().close();
});

// The screen shapes of the layout tests (tests/app/ScreenShapesTest.cpp), each drawn in a
// viewport of half its size.
const shapes = ["540x960", "1080x1920", "1080x2340", "1440x3200", "1536x2048", "1000x1000", "1280x720"];

test("the banner's display slot lies where the dump puts the strip, at every screen shape, expanded and folded", async () => {
  const context = await env.browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 1,
    serviceWorkers: "block" });
  const page = await adsPage({ context, settings: { web_ads_banner_slot: "1234567890", web_ads_timeout_ms: 3000 } });
  for (const shape of shapes) {
    const [w, h] = shape.split("x").map(Number);
    await page.setViewportSize({ width: Math.round(w / 2), height: Math.round(h / 2) });
    await open(page, `?headless&screen=${shape}`);
    for (const folded of [false, true]) {
      const d = await until(page, (x) => x.banners.some((b) => b.name === "collapsible" && b.expanded === !folded), 10);
      const strip = d.banners.find((b) => b.name === "collapsible");
      const got = await page.evaluate(() => {
        const box = [...document.querySelectorAll(".mb-ad-slot")].find((e) => e.style.display !== "none");
        const c = document.getElementById("canvas").getBoundingClientRect();
        const r = box.getBoundingClientRect();
        return { canvas: [c.left, c.top, c.width, c.height], slot: [r.left, r.top, r.width, r.height],
          filled: box.querySelector("ins").getAttribute("data-ad-status") };
      });
      const [cx, cy, cw, ch] = got.canvas;
      const want = [cx + strip.x / w * cw, cy + strip.y / h * ch, strip.w / w * cw, strip.h / h * ch];
      const label = `${shape} ${folded ? "folded" : "expanded"}: slot ${got.slot} strip ${want}`;
      for (let i = 0; i < 4; ++i) assert.ok(Math.abs(got.slot[i] - want[i]) <= 1, label);
      assert.equal(got.filled, "filled");
      assert.ok(Math.abs(want[1] + want[3] - (cy + ch)) <= 1, "at the bottom edge: " + label);
      if (!folded) await run(page, "wait 3.5");  // an expanded strip folds by itself
    }
  }
  assert.deepEqual(badMessages(page), []);
  await context.close();
});

test("with no slot configured the strip stays empty and nothing covers the game; ?ads=local keeps the local network", async () => {
  const page = await adsPage();
  await open(page, "?headless");
  const d = await until(page, (x) => x.ads.page.api === "ready");
  await run(page, "wait 2");
  assert.deepEqual((await look(page)).banners, []);
  assert.equal(await page.evaluate(() => document.querySelectorAll(".mb-ad-slot, ins").length), 0);
  assert.equal(d.ads.collapBannerRequests, 0);

  await open(page, "?headless&ads=local");
  const local = await until(page, (x) => x.ads.rewardedReady && x.banners.length > 0);
  assert.equal(local.ads.page, undefined);
  assert.equal(await page.evaluate(() => document.querySelectorAll("script[data-ad-client]").length), 0);
  assert.equal(await page.evaluate(() => window.standIn), undefined, "the network's script is not loaded");
  await page.context().close();
});

// The first session's script up to its two bought dinosaurs (examples/first_session.txt).
const firstLevels = `${consent}\n${toTwoBoughtUnits}`;

for (const script of ["block", "hang", "silent"]) {
  test(`a script that is ${script === "block" ? "blocked" : script === "hang" ? "never served" : "loaded but never answers"}: the game plays on, rewarded buttons have no video`, async () => {
    const page = await adsPage({ script: script === "silent" ? "serve" : script, plan: { silent: script === "silent" },
      settings: { web_ads_timeout_ms: 400 } });
    await open(page, "?headless&seed=3&now=2026-05-04%2012:00:00&ad-test-panel");
    const played = await run(page, firstLevels);
    assert.equal(played.code, 0, played.errors.join("\n"));
    assert.equal(JSON.parse(played.output.at(-1)).lv, 1);
    await page.waitForTimeout(900);  // past the answer time-out
    assert.equal((await run(page, "click AdTesting.ShowReward\nwait 1")).code, 0);
    const d = await look(page);
    assert.equal(d.adTestPanel, "Begin Reward", "no video ready");
    assert.deepEqual([d.ads.rewardedReady, d.ads.interstitialReady, d.ads.page.holding], [false, false, false]);
    assert.equal(d.ads.page.api, script === "silent" ? "loaded" : "failed");
    assert.deepEqual(badMessages(page).filter((m) => !webAdsLines.test(m.text)), []);
    await page.context().close();
  });
}

function native(args, scriptFile) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "mergeboard-webads-"));
  try {
    const out = execFileSync(binary, ["--headless", "--data-dir", path.join(dir, "data"), ...args,
      "--script", scriptFile], { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
    return out.split("\n").filter((l) => l.startsWith("{\"frame\""));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

test("the first session plays as on the local network; the claim and a card unlock pay through the API", async () => {
  // Up to the game scene first, so the stand-in is loaded and offering a reward (it answers
  // between scripts); the binary runs the same lines in one go.
  const page = await adsPage();
  await page.goto(`${env.origin}/?headless&seed=3&now=2026-05-04%2012:00:00`);
  await page.waitForFunction(() => window.mergeboard && window.mergeboard.startedMs > 0, null, { timeout: 60000 });
  const head = "until scene=GamePlay 10";
  const first = await run(page, head);
  assert.equal(first.code, 0, first.errors.join("\n"));
  await untilStandIn(page, (x) => x.breaks.some((b) => b.type === "reward"));
  await page.waitForTimeout(100);
  // Up to its autoplay, which closes the local network's ads itself.
  const body = fs.readFileSync(path.join(sourceDir, "examples/first_session.txt"), "utf8").split("\nautoplay")[0] + "\n";
  const got = await run(page, body);
  assert.equal(got.code, 0, got.errors.join("\n"));
  const dumps = got.output.filter((l) => l.startsWith("{\"frame\"")).map((l) => JSON.parse(l));
  const file = path.join(os.tmpdir(), `mergeboard-webads-${process.pid}.txt`);
  fs.writeFileSync(file, head + "\n" + body);
  const want = native(["--seed", "3", "--now", "2026-05-04 12:00:00"], file).map((l) => JSON.parse(l));
  fs.rmSync(file);
  assert.ok(dumps.length > 0);
  assert.equal(dumps.length, want.length);
  const game = (d) => ({ frame: d.frame, state: d.state, lv: d.lv, coin: d.coin, allies: d.allies,
    enemies: d.enemies, cards: d.cards, dialogs: d.dialogs, hud: d.hud });
  dumps.forEach((d, i) => assert.deepEqual(game(d), game(want[i]), `dump ${i + 1}`));
  assert.deepEqual(badMessages(page), []);
  await page.context().close();

  // The claim on the result screen, watched: the bonus is paid and the next level comes.
  const claim = await adsPage();
  await open(claim, "?headless&seed=3&now=2026-05-04%2012:00:00");
  const ended = await run(claim, `${consent}\ntap 540 700\nfight\nuntil state=END 60\nwait 3\ndump`);
  assert.equal(ended.code, 0, ended.errors.join("\n"));
  const shown = JSON.parse(ended.output.at(-1));
  assert.equal(shown.resultScreen.shown, true);
  await until(claim, (x) => x.ads.rewardedReady);
  assert.equal((await run(claim, "click UIResult.OnClickClaim")).code, 0);
  const next = await until(claim, (x) => x.state === "PREPARE" && x.lv === 1);
  assert.ok(next.coin > shown.coin, `the bonus on top of ${shown.coin}: ${next.coin}`);

  // A merge to a locked card, unlocked for a watched video.
  await until(claim, (x) => x.ads.rewardedReady);
  const merged = await run(claim, "wait 1\nclick UIController.OnClickSpawnDinoCoin\nclick UIController.OnClickSpawnDinoCoin\nwait 0.5\ndump");
  const units = JSON.parse(merged.output.at(-1)).allies.filter((u) => u.lv === 1 && u.type === "DINOSAUR");
  assert.ok(units.length >= 2, JSON.stringify(units));
  const popup = await run(claim, `drag ${units[0].slot} ${units[1].slot}\nwait 1\ndump`);
  assert.equal(popup.code, 0, popup.errors.join("\n"));
  assert.ok(JSON.parse(popup.output.at(-1)).dialogs.includes("NewCardUI"));
  await until(claim, (x) => x.ads.rewardedReady);
  assert.equal((await run(claim, "click NewCardUI.OnClickUnlock")).code, 0);
  await until(claim, (x) => x.cards.DINOSAUR.includes(1));
  assert.deepEqual(badMessages(claim), []);
  await claim.context().close();
});
