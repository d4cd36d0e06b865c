// One save, one writer, in the browser: a second tab of the game shows that the game is open
// elsewhere and takes it over on a tap, the tab that lost it stops saving, and no level is lost
// either way, with Web Locks and with the fallback for browsers without them; a storage filled
// to within a few hundred characters of its quota keeps every level or tells the player.
// MERGEBOARD_SAVE_ROOM="300,2000,..." measures other free spaces (characters).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { start, phonePage, newPhoneContext, badMessages, dump, gameStarted } from "./harness.mjs";
import { storedLevel, play, shows, fillStorage } from "./save-support.mjs";

let env;
before(async () => { env = await start(); });
after(async () => { await env.close(); });

async function waitShown(page, id, ms = 20000) {
  await page.waitForFunction((id) => {
    const e = document.getElementById(id);
    return !!e && getComputedStyle(e).display !== "none";
  }, id, { timeout: ms });
}

// Opens the game in `page` as the owner of the save and brings it to the game scene.
async function openOwned(page) {
  await page.goto(`${env.origin}/?headless`);
  await gameStarted(page);
}

// Taps the screen's button: the page starts again as the owner.
async function takeOver(page) {
  await Promise.all([page.waitForNavigation(), page.click("#save-play-here")]);
  await gameStarted(page);
}

for (const mode of ["locks", "lease"]) {
  test(`two tabs (${mode}): the second says the game is open elsewhere, takes over, no level lost either way`, async () => {
    const context = await newPhoneContext(env);
    if (mode === "lease")
      await context.addInitScript(() => {
        Object.defineProperty(Navigator.prototype, "locks", { get: () => undefined, configurable: true });
      });
    const a = await phonePage(env, context);
    await openOwned(a);
    let wins = await play(a, 2);
    assert.equal(await storedLevel(a), wins);

    // The second tab: the notice, and no game running behind it.
    const b = await phonePage(env, context);
    await b.goto(`${env.origin}/?headless`);
    await waitShown(b, "save-elsewhere");
    assert.match(await b.textContent("#save-elsewhere"), /open in another tab/);
    await b.waitForTimeout(1500);
    assert.equal(await b.evaluate(() => !!(window.mergeboard && window.mergeboard.startedMs)), false);

    // B takes over: it plays on from A's save; A stops and says so.
    await takeOver(b);
    assert.equal((await dump(b)).savedLv, wins);
    await waitShown(a, "save-elsewhere");
    assert.match(await a.textContent("#save-elsewhere"), /stopped saving/);
    wins += await play(b, 2);
    assert.equal(await storedLevel(b), wins);

    // A, left with its older state, plays on through its driver: none of it reaches the save.
    await play(a, 2);
    assert.equal(await storedLevel(b), wins, "the stale tab overwrote the save");

    // What A said while it could not save: that it stopped, and why.
    const said = a.messages.map((m) => m.text).join("\n");
    assert.match(said, /this tab has stopped saving/);
    assert.match(said, /changed by another tab of the game; this one saves nothing more/);
    a.messages.length = 0;

    // And the other way: A takes over, from B's progress.
    await takeOver(a);
    assert.equal((await dump(a)).savedLv, wins);
    await waitShown(b, "save-elsewhere");
    wins += await play(a, 1);
    assert.equal(await storedLevel(a), wins);
    await a.reload();
    await gameStarted(a);
    assert.equal((await dump(a)).savedLv, wins);
    // The way of owning the save this run meant to test.
    assert.equal(await a.evaluate(() => window.mergeboardSave && window.mergeboardSave.mode), mode);
    assert.deepEqual(badMessages(a), []);
    await context.close();
  });
}

const rooms = (process.env.MERGEBOARD_SAVE_ROOM || "300,4000").split(",").map(Number);

test(`a storage with ${rooms.join(", ")} characters left keeps every level or shows the notice`, async () => {
  const figures = [];
  for (const room of rooms) {
    const context = await newPhoneContext(env);
    const page = await phonePage(env, context);
    const quota = await fillStorage(env, page, room);
    await openOwned(page);
    const wins = await play(page, 6);
    const notice = await shows(page, "save-notice");
    const noticeText = notice ? await page.textContent("#save-notice") : "";
    await page.reload();
    await gameStarted(page);
    const kept = (await dump(page)).savedLv;
    const filler = await page.evaluate(() => localStorage.getItem("filler").length);
    figures.push({ room, quota, wins, kept, notice });
    assert.ok(kept === wins || notice, `room ${room}: ${kept} of ${wins} levels kept, and no notice`);
    if (notice) assert.match(noticeText, /can't be saved/);
    assert.equal(filler, quota - room, "the page's other data is never touched");
    await context.close();
  }
  console.log("save room: " + JSON.stringify(figures));
  // With a few thousand characters free every level is kept: the events and the schedule made
  // room for the save.
  const roomy = figures.filter((f) => f.room >= 4000);
  for (const f of roomy) assert.equal(f.kept, f.wins, JSON.stringify(f));
});
