// Installed and offline: after one visit the page starts and plays with the network gone and the
// player's progress kept, also from a sub-path; a new build is taken whole, never its script with
// an older wasm, and not before its page is up; the remote configuration is the network's
// whenever the network answers; the install button.
import { test, afterEach } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {
  start, phonePage, badMessages, openGame, gameStarted, run, dump, waitForDump, webRoot, sourceDir,
  consentYes, toTwoBoughtUnits,
} from "./harness.mjs";
import { packagePage } from "../package.mjs";

const stageDir = path.join(sourceDir, "build/web-build/stage");
let env, site;
afterEach(async () => {
  if (env) await env.close();
  if (site) fs.rmSync(site, { recursive: true, force: true });
  env = site = null;
});

function newSite() {
  site = fs.mkdtempSync(path.join(os.tmpdir(), "mergeboard-site-"));
  return site;
}

// The first level won and two dinosaurs bought (as examples/first_session.txt begins).
const firstWinAndTwoUnits = `${consentYes}\n${toTwoBoughtUnits}`;

// Waits until the service worker controls the page and its cache is filled; gives each cache's
// entries, as paths.
function workerInControl(page) {
  return page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller)
      await new Promise((r) => navigator.serviceWorker.addEventListener("controllerchange", r, { once: true }));
    const entries = {};
    for (const name of await caches.keys())
      entries[name] = (await (await caches.open(name)).keys()).map((r) => new URL(r.url).pathname).sort();
    return entries;
  });
}

// Until the worker of `build` is the only cache, filled; a new build's worker installs in the
// background, so this polls.
async function onlyCacheOf(page, build, seconds = 60) {
  let entries;
  for (let t = 0; t < seconds * 4; ++t) {
    entries = await workerInControl(page);
    if (Object.keys(entries).join() === `mergeboard-${build}`) return entries[`mergeboard-${build}`];
    await page.waitForTimeout(250);
  }
  throw new Error("caches: " + JSON.stringify(entries));
}

// The script and wasm the page started, by name.
function startedFiles(page) {
  return page.evaluate(() => ({
    build: window.mergeboard.build,
    files: performance.getEntriesByType("resource").map((e) => new URL(e.name).pathname.split("/").pop())
      .filter((n) => /^mergeboard\..*\.(js|wasm)$/.test(n)).sort(),
  }));
}

// What the loss of the network adds to the console, and nothing else.
const networkGone = /ERR_CONNECTION_REFUSED|ERR_INTERNET_DISCONNECTED|Failed to load resource|Failed to fetch|offline play/;

test("after one visit the game starts and plays with no network, from a sub-path, progress kept", async () => {
  const root = newSite();
  const sub = path.join(root, "games/mergeboard");
  fs.cpSync(webRoot, sub, { recursive: true });
  env = await start({ root });
  const page = await phonePage(env);
  await page.goto(`${env.origin}/games/mergeboard/?seed=3&now=2026-05-04%2012:00:00`);
  await gameStarted(page);
  const played = await run(page, firstWinAndTwoUnits);
  assert.equal(played.code, 0, played.errors.join("\n"));
  const before = JSON.parse(played.output.at(-1));
  assert.equal(before.hud.lv, "LEVEL 2");

  // The worker's scope is the sub-path, and it holds every file the build is made of.
  const build = await page.evaluate(() => window.mergeboard.build);
  const cached = await onlyCacheOf(page, build);
  const shipped = fs.readdirSync(sub).filter((f) => !/\.(br|gz)$/.test(f) && f !== "sw.js")
    .map((f) => `/games/mergeboard/${f}`);
  assert.deepEqual(cached, shipped.sort());
  assert.equal(await page.evaluate(async () => (await navigator.serviceWorker.ready).scope),
    `${env.origin}/games/mergeboard/`);

  await env.stopServer();
  await page.context().setOffline(true);
  await page.reload();
  await gameStarted(page);
  const back = await waitForDump(page, (d) => d.state === "PREPARE" && d.hud.lv === "LEVEL 2" && d.allies.length > 0);
  assert.equal(back.coin, before.coin);
  assert.deepEqual(back.allies.map((u) => [u.slot, u.lv]), before.allies.map((u) => [u.slot, u.lv]));
  // And it plays on: a battle to its end.
  const fought = await run(page, "fight\nuntil state=END 90\ndump");
  assert.equal(fought.code, 0, fought.errors.join("\n"));
  assert.ok(["WIN", "LOSE"].includes(JSON.parse(fought.output[0]).result));
  assert.deepEqual(badMessages(page).filter((m) => !networkGone.test(m.text)), []);
});

// Another build of the same game: its script and wasm differ by a byte or two (a comment, a
// custom section), so every hashed name differs.
async function anotherBuild(out) {
  const stage = fs.mkdtempSync(path.join(os.tmpdir(), "mergeboard-stage-"));
  try {
    fs.cpSync(stageDir, stage, { recursive: true });
    fs.appendFileSync(path.join(stage, "mergeboard.js"), "\n// another build\n");
    const name = Buffer.from("another-build");
    fs.appendFileSync(path.join(stage, "mergeboard.wasm"), Buffer.from([0, name.length + 1, name.length, ...name]));
    return await packagePage(stage, out);
  } finally {
    fs.rmSync(stage, { recursive: true, force: true });
  }
}

test("a new build replaces the old one whole, online and then offline", async () => {
  const root = newSite();
  const live = path.join(root, "live");
  fs.cpSync(webRoot, live, { recursive: true });
  const next = await anotherBuild(path.join(root, "next"));
  const first = fs.readdirSync(webRoot).filter((f) => /^mergeboard\.[0-9a-f]+\.(js|wasm)$/.test(f)).sort();
  const second = next.precache.filter((f) => /^mergeboard\./.test(f)).sort();
  assert.equal(second.filter((f) => first.includes(f)).length, 0, "every hashed name is new");

  env = await start({ root: live });
  const page = await phonePage(env);
  await openGame(env, page);
  const old = await startedFiles(page);
  assert.deepEqual(old.files, first);
  await onlyCacheOf(page, old.build);

  // The deployment: the folder's files are swapped for the new build's.
  fs.rmSync(live, { recursive: true });
  fs.cpSync(path.join(root, "next"), live, { recursive: true });
  await page.reload();
  await gameStarted(page);
  assert.deepEqual(await startedFiles(page), { build: next.build, files: second });
  const cached = await onlyCacheOf(page, next.build);
  assert.deepEqual(cached.filter((p) => /\/mergeboard\./.test(p)).map((p) => p.slice(1)), second);

  await env.stopServer();
  await page.reload();
  await gameStarted(page);
  assert.deepEqual(await startedFiles(page), { build: next.build, files: second });
  assert.equal((await dump(page)).scene, "GamePlay");
  assert.deepEqual(badMessages(page).filter((m) => !networkGone.test(m.text)), []);
});

test("a worker deployed before its page waits: the build in control stays whole", async () => {
  const root = newSite();
  const live = path.join(root, "live");
  fs.cpSync(webRoot, live, { recursive: true });
  const next = await anotherBuild(path.join(root, "next"));
  env = await start({ root: live });
  const page = await phonePage(env);
  await openGame(env, page);
  const old = await startedFiles(page);
  await onlyCacheOf(page, old.build);

  // Half a deployment: the new build's files and worker are up, its page not yet.
  for (const f of fs.readdirSync(path.join(root, "next")))
    if (!f.startsWith("index.html")) fs.copyFileSync(path.join(root, "next", f), path.join(live, f));
  await page.reload();
  await gameStarted(page);
  assert.deepEqual(await startedFiles(page), old);
  const state = await page.evaluate(async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    await reg.update().catch(() => {});
    for (let t = 0; t < 200 && (reg.installing || reg.waiting); ++t) await new Promise((r) => setTimeout(r, 100));
    return { installing: Boolean(reg.installing), waiting: Boolean(reg.waiting), caches: await caches.keys() };
  });
  assert.deepEqual(state, { installing: false, waiting: false, caches: [`mergeboard-${old.build}`] });
  assert.notEqual(next.build, old.build);

  await env.stopServer();
  await page.reload();
  await gameStarted(page);
  assert.deepEqual(await startedFiles(page), old);
  assert.deepEqual(badMessages(page).filter((m) => !networkGone.test(m.text) && !/another build/.test(m.text)), []);
});

// A remote level design whose first level has `enemies` enemy units.
function remoteDesign(enemies) {
  const units = Array.from({ length: enemies }, (_, i) => ({ type: "DINOSAUR", lv: 1, posIndex: i }));
  return JSON.stringify({ LvDesign: JSON.stringify({ liLvData: [{ lv: 1, lvInfo: 1,
    liAOData: [{ type: "DINOSAUR", lv: 1, posIndex: 12 }], liEOData: units }] }) });
}

test("the remote configuration and the settings come from the network whenever it answers", async () => {
  const root = newSite();
  fs.cpSync(webRoot, root, { recursive: true });
  const settings = (file) => fs.writeFileSync(path.join(root, "settings.json"), JSON.stringify({ remote_config_url: file }));
  settings("remote.json");
  fs.writeFileSync(path.join(root, "remote.json"), remoteDesign(2));
  env = await start({ root });
  const page = await phonePage(env);
  await openGame(env, page);
  // The level is laid out from the remote design once the player has answered the consent.
  await waitForDump(page, (d) => d.state === "PREPARE" && d.dialogs.includes("RequestDataUI"));
  await run(page, "click RequestDataUI.OnClickYes");
  await waitForDump(page, (d) => d.state === "PREPARE" && d.enemies.length === 2);
  await onlyCacheOf(page, await page.evaluate(() => window.mergeboard.build));

  // Both change on the server; the worker's copies are not what the next visit gets.
  fs.writeFileSync(path.join(root, "remote-2.json"), remoteDesign(4));
  settings("remote-2.json");
  await page.reload();
  await gameStarted(page);
  await waitForDump(page, (d) => d.state === "PREPARE" && d.enemies.length === 4);
  const cached = Object.values(await workerInControl(page)).flat();
  assert.ok(cached.includes("/settings.json"), JSON.stringify(cached));
  assert.ok(!cached.some((p) => /remote/.test(p)), "the remote configuration is never cached: " + JSON.stringify(cached));
  assert.deepEqual(badMessages(page), []);
});

test("the install button shows only when the browser offers to install, and gets out of the way", async () => {
  env = await start();
  const page = await phonePage(env);
  await openGame(env, page);
  const shown = () => page.evaluate(() => getComputedStyle(document.getElementById("install")).display !== "none");
  assert.equal(await shown(), false, "no offer, no button");
  // What the browser fires where the page can be installed (headless Chromium never does).
  const offer = () => page.evaluate(() => {
    const e = new Event("beforeinstallprompt", { cancelable: true });
    window.prompted = 0;
    e.prompt = () => { window.prompted += 1; return Promise.resolve(); };
    window.dispatchEvent(e);
    return e.defaultPrevented;
  });
  assert.equal(await offer(), true, "the browser's own banner is held back");
  assert.equal(await shown(), true);
  const box = await page.locator("#install").boundingBox();
  assert.ok(box.width < 140 && box.height < 50, JSON.stringify(box));
  await page.locator("#install-yes").click();
  assert.equal(await page.evaluate(() => window.prompted), 1);
  assert.equal(await shown(), false);
  await offer();
  await page.locator("#install-no").click();
  assert.equal(await shown(), false);
  assert.equal(await page.evaluate(() => window.prompted), 0, "dismissed, not installed");
  // The manifest the page links: what a browser needs to offer the install.
  const manifest = await page.evaluate(async () => (await fetch(document.querySelector('link[rel="manifest"]').href)).json());
  assert.deepEqual(
    { name: manifest.name, short: manifest.short_name, start: manifest.start_url, display: manifest.display,
      orientation: manifest.orientation, sizes: manifest.icons.map((i) => i.sizes) },
    { name: "mergeboard", short: "mergeboard", start: "./", display: "fullscreen", orientation: "portrait",
      sizes: ["192x192", "512x512"] });
  assert.deepEqual(badMessages(page), []);
});
