// The web build's figures, printed (not a test): the size of each file raw and gzip, the time
// from opening the page to the first drawn frame of the game scene (loopback, headless Chromium,
// a phone's viewport), and the frame rate of a battle with all 15 slots of both sides filled.
//   node web/tests/measure.mjs [loads]
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { start, phonePage, newPhoneContext, openGame, run, waitForDump, webRoot } from "./harness.mjs";

const loads = Number(process.argv[2] || 5);
let raw = 0, packed = 0;
for (const name of fs.readdirSync(webRoot).sort()) {
  const data = fs.readFileSync(path.join(webRoot, name));
  const gz = zlib.gzipSync(data, { level: 9 }).length;
  raw += data.length;
  packed += gz;
  console.log(`${name.padEnd(18)} ${String(data.length).padStart(9)} B raw ${String(gz).padStart(8)} B gzip`);
}
console.log(`${"all".padEnd(18)} ${String(raw).padStart(9)} B raw ${String(packed).padStart(8)} B gzip`);

const env = await start();
const times = [];
for (let i = 0; i < loads; ++i) {
  const page = await phonePage(env);
  await openGame(env, page, "", { drawn: true });
  times.push(await page.evaluate(() => window.mergeboard.firstGameFrameMs));
  await page.context().close();
}
times.sort((a, b) => a - b);
console.log(`first game frame: median ${times[times.length >> 1].toFixed(0)} ms of ${loads} loads (${times.map((t) => t.toFixed(0)).join(", ")})`);

// A full board through the remote configuration: one level, 15 allies against 15 enemies.
const units = (lv) => lv.map((l, i) => ({ type: i < 5 || i % 2 ? "DINOSAUR" : "CHARACTER", lv: l, posIndex: i }));
const design = { liLvData: [{ lv: 1, lvInfo: 1,
  liAOData: units([4, 3, 5, 3, 4, 2, 3, 4, 3, 2, 3, 4, 5, 4, 3]),
  liEOData: units([5, 4, 4, 4, 5, 3, 2, 3, 2, 3, 2, 3, 4, 3, 2]) }] };
for (const scale of [3, 1]) {
  const context = await env.browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: scale, hasTouch: true, isMobile: true });
  await context.route(`${env.origin}/settings.json`, (r) => r.fulfill({ contentType: "application/json", body: JSON.stringify({ remote_config_url: "remote.json" }) }));
  await context.route(`${env.origin}/remote.json`, (r) => r.fulfill({ contentType: "application/json", body: JSON.stringify({ LvDesign: JSON.stringify(design) }) }));
  const page = await phonePage(env, context);
  await openGame(env, page);
  await waitForDump(page, (d) => d.state === "PREPARE" && d.dialogs.includes("RequestDataUI"), 30);
  await run(page, "click RequestDataUI.OnClickYes");
  await waitForDump(page, (d) => d.allies.length === 15 && d.enemies.length === 15, 30);
  const { w, h } = await page.evaluate(() => ({ w: document.getElementById("canvas").width, h: document.getElementById("canvas").height }));
  const started = await run(page, `wait 0.5\ntap ${w / 2} ${Math.round(h * 700 / 1920)}\nfight`);
  if (started.code !== 0) throw new Error(started.errors.join("\n"));
  const fps = await page.evaluate(() => new Promise((resolve) => {
    let n = 0;
    const t0 = performance.now();
    const step = () => { ++n; if (performance.now() - t0 < 5000) requestAnimationFrame(step); else resolve(n / ((performance.now() - t0) / 1000)); };
    requestAnimationFrame(step);
  }));
  const d = JSON.parse((await run(page, "dump")).output[0]);
  console.log(`full-board battle at device scale ${scale} (${390 * scale}x${844 * scale}): ${fps.toFixed(1)} frames/s (state ${d.state}, ${d.allies.length} allies, ${d.enemies.length} enemies)`);
  await context.close();
}
await env.close();
