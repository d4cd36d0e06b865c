// Measures, in the built page, how the save fares when the browser's storage is nearly full and
// when two tabs play: for each free room (characters left of the local storage's quota), the
// levels won in a session and the levels a reload still has, and whether the player saw the
// notice; for two tabs playing in turn (A, then B, then A again from its older state), the levels
// won in all, those won while the tab owned the save, the level stored, and whether A was told
// it had stopped saving.
//   node save-room.mjs [ROOM,ROOM,...] [LEVELS]     (default 0,300,1000,1500,2000,2500,4000 and 8)
import { start, phonePage, newPhoneContext, dump, gameStarted } from "./harness.mjs";
import { storedLevel, play, shows, fillStorage } from "./save-support.mjs";

const rooms = (process.argv[2] || "0,300,1000,1500,2000,2500,4000").split(",").map(Number);
const levels = Number(process.argv[3] || 8);
const env = await start();
try {
  for (const room of rooms) {
    const context = await newPhoneContext(env);
    const page = await phonePage(env, context);
    await fillStorage(env, page, room);
    await page.goto(`${env.origin}/?headless`);
    await gameStarted(page);
    const won = await play(page, levels);
    const notice = await shows(page, "save-notice");
    const save = await page.evaluate(() => (localStorage.getItem("mergeboard.prefs") || "").length);
    await page.reload();
    await gameStarted(page);
    const kept = (await dump(page)).savedLv;
    console.log(JSON.stringify({ room, won, kept, notice, saveChars: save }));
    await context.close();
  }
  // Two tabs: A plays, B opens (taking over where the page offers it), B plays, A plays on.
  const context = await newPhoneContext(env);
  const a = await phonePage(env, context);
  await a.goto(`${env.origin}/?headless`);
  await gameStarted(a);
  let wins = await play(a, 3);
  const b = await phonePage(env, context);
  await b.goto(`${env.origin}/?headless`);
  await b.waitForFunction(() => (window.mergeboard && window.mergeboard.startedMs > 0) ||
    !!document.getElementById("save-play-here"), null, { timeout: 60000 });
  if (await b.evaluate(() => !(window.mergeboard && window.mergeboard.startedMs > 0))) {
    await Promise.all([b.waitForNavigation(), b.click("#save-play-here")]);
  }
  await gameStarted(b);
  wins += await play(b, 3);
  const stale = await play(a, 1);  // from A's older state
  const told = await shows(a, "save-elsewhere");
  const stored = await storedLevel(b);
  console.log(JSON.stringify({ twoTabs: { won: wins + stale, wonOwning: wins, stored, told } }));
  await context.close();
} finally {
  await env.close();
}
