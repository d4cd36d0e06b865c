// What the save tests and the save measurements share: the level stored in the page's local
// storage, levels played through the driver, a screen element shown, and a storage filled to
// within a given room of its quota.
import assert from "node:assert/strict";
import { run } from "./harness.mjs";

export function storedLevel(page) {
  return page.evaluate(() => {
    const save = JSON.parse(localStorage.getItem("mergeboard.prefs") || "{}");
    return save.lv ? save.lv.i : 0;
  });
}

// Plays `levels` levels through the driver; the number won.
export async function play(page, levels) {
  const r = await run(page, `autoplay ${levels}`);
  assert.equal(r.code, 0, r.errors.join("\n"));
  return r.output.map((l) => JSON.parse(l)).filter((l) => l.result === "WIN").length;
}

export function shows(page, id) {
  return page.evaluate((id) => {
    const e = document.getElementById(id);
    return !!e && getComputedStyle(e).display !== "none";
  }, id);
}

// Fills the origin's local storage until only `room` characters are left (the quota found by
// trying), in a page of the origin that does not run the game; returns the quota.
export async function fillStorage(env, page, room) {
  await page.goto(`${env.origin}/settings.json`);
  return page.evaluate((room) => {
    localStorage.clear();
    const fits = (n) => {
      try { localStorage.setItem("filler", "x".repeat(n)); return true; } catch (e) { return false; }
    };
    let lo = 0, hi = 1 << 24;
    while (lo < hi) {
      const mid = Math.ceil((lo + hi) / 2);
      if (fits(mid)) lo = mid; else hi = mid - 1;
    }
    localStorage.setItem("filler", "x".repeat(Math.max(0, lo - room)));
    return lo;
  }, room);
}
