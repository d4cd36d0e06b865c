// The web build's figures, printed (not a test): the size of each file raw and gzip, the time
// from opening the page to the first drawn frame of the game scene (loopback, headless Chromium,
// a phone's viewport), the frame rate of a battle with all 15 slots of both sides filled (alone,
// under the data-consent dialog and under the result screen) at device scales 1 and 3, and what
// an idle preparation screen costs against a battle (frames drawn, CPU of the browser's
// processes). Every driver step is checked: a failed one stops the run with its error.
// PIN=S holds the scene at render scale S instead of letting it step (to compare two builds).
//   [SCALES=1,3] [PIN=0.4] node web/tests/measure.mjs [loads] [--root DIR]
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { start, phonePage, openGame, run, waitForDump, webRoot } from "./harness.mjs";

const args = process.argv.slice(2);
const rootAt = args.indexOf("--root");
const root = rootAt >= 0 ? path.resolve(args.splice(rootAt, 2)[1]) : webRoot;
const loads = Number(args[0] || 5);
const seconds = 5;

let raw = 0, packed = 0;
for (const name of fs.readdirSync(root).sort()) {
  const file = path.join(root, name);
  if (!fs.statSync(file).isFile()) continue;
  const data = fs.readFileSync(file);
  const gz = zlib.gzipSync(data, { level: 9 }).length;
  raw += data.length;
  packed += gz;
  console.log(`${name.padEnd(18)} ${String(data.length).padStart(9)} B raw ${String(gz).padStart(8)} B gzip`);
}
console.log(`${"all".padEnd(18)} ${String(raw).padStart(9)} B raw ${String(packed).padStart(8)} B gzip`);

// A driver step that must work.
async function step(page, script) {
  const r = await run(page, script);
  if (r.code !== 0) throw new Error(`"${script.replace(/\n/g, "; ")}" failed (code ${r.code}): ${r.errors.join(" ")}`);
  return r;
}

// CPU seconds (user + system) of every process under this one: the browser that playwright
// started and its children.
function browserCpuSeconds(pid = process.pid) {
  const parents = new Map(), cpu = new Map();
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      parents.set(Number(entry), Number(fields[1]));
      cpu.set(Number(entry), Number(fields[11]) + Number(fields[12]));
    } catch { /* gone meanwhile */ }
  }
  let ticks = 0;
  for (const [p, t] of cpu) {
    if (p === pid) continue;
    for (let at = p; at > 1; at = parents.get(at) || 0)
      if (at === pid) { ticks += t; break; }
  }
  return ticks / 100;  // USER_HZ
}

// The page's own animation frames for `seconds`: their rate, the frames the game drew among them
// (when the page counts them), and the browser's CPU meanwhile in cores.
async function sample(page) {
  const cpu0 = browserCpuSeconds();
  const r = await page.evaluate((s) => new Promise((resolve) => {
    const drawn = () => (window.mergeboard.framesDrawn ? window.mergeboard.framesDrawn() : NaN);
    let n = 0;
    const d0 = drawn();
    const t0 = performance.now();
    const tick = () => {
      ++n;
      const t = (performance.now() - t0) / 1000;
      if (t < s) requestAnimationFrame(tick);
      else resolve({ fps: n / t, drawn: (drawn() - d0) / t });
    };
    requestAnimationFrame(tick);
  }), seconds);
  const cores = (browserCpuSeconds() - cpu0) / seconds;
  return { ...r, cores };
}

function figures(s) {
  const drawn = Number.isNaN(s.drawn) ? "" : `, ${s.drawn.toFixed(1)} drawn/s`;
  const scale = s.renderScale ? `, scene at ${s.renderScale.toFixed(2)}` : "";
  return `${s.fps.toFixed(1)} frames/s${drawn}, browser CPU ${s.cores.toFixed(2)} cores${scale}`;
}

const env = await start();
const { serve } = await import("../serve.mjs");
let origin = env.origin, other;
if (root !== webRoot) {
  other = await serve({ host: "127.0.0.1", port: 0, root });
  origin = `http://127.0.0.1:${other.address().port}`;
}
const site = { ...env, origin };

const times = [];
for (let i = 0; i < loads; ++i) {
  const page = await phonePage(site);
  await openGame(site, page, "", { drawn: true });
  times.push(await page.evaluate(() => window.mergeboard.firstGameFrameMs));
  await page.context().close();
}
times.sort((a, b) => a - b);
if (loads > 0)
  console.log(`first game frame: median ${times[times.length >> 1].toFixed(0)} ms of ${loads} loads (${times.map((t) => t.toFixed(0)).join(", ")})`);

// A full board through the remote configuration: one level, 15 allies against 15 enemies.
const units = (lv) => lv.map((l, i) => ({ type: i < 5 || i % 2 ? "DINOSAUR" : "CHARACTER", lv: l, posIndex: i }));
const design = { liLvData: [{ lv: 1, lvInfo: 1,
  liAOData: units([4, 3, 5, 3, 4, 2, 3, 4, 3, 2, 3, 4, 5, 4, 3]),
  liEOData: units([5, 4, 4, 4, 5, 3, 2, 3, 2, 3, 2, 3, 4, 3, 2]) }] };

async function fullBoardPage(scale) {
  const context = await env.browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: scale, hasTouch: true, isMobile: true });
  await context.route(`${origin}/settings.json`, (r) => r.fulfill({ contentType: "application/json", body: JSON.stringify({ remote_config_url: "remote.json" }) }));
  await context.route(`${origin}/remote.json`, (r) => r.fulfill({ contentType: "application/json", body: JSON.stringify({ LvDesign: JSON.stringify(design) }) }));
  const page = await phonePage(site, context);
  await openGame(site, page);
  if (process.env.PIN) await page.evaluate((s) => { window.Module.pinnedRenderScale = s; }, Number(process.env.PIN));
  await waitForDump(page, (d) => d.state === "PREPARE" && d.dialogs.includes("RequestDataUI") && d.allies.length === 15 && d.enemies.length === 15, 30);
  return page;
}

async function size(page) {
  return page.evaluate(() => ({ w: document.getElementById("canvas").width, h: document.getElementById("canvas").height }));
}

async function withScale(page, s) {
  const renderScale = await page.evaluate(() => (window.mergeboard.renderScale ? window.mergeboard.renderScale() : 0));
  return { ...s, renderScale };
}

// The page's frames carry the battle on, so each sample starts a fresh one.
async function battle(page) {
  const { w, h } = await size(page);
  await step(page, `wait 0.5\ntap ${w / 2} ${Math.round(h * 700 / 1920)}\nfight`);
}

// The machine's load beside each figure: software GL shares the CPU with whatever else runs.
const load = () => os.loadavg().map((l) => l.toFixed(1)).join(" ");
const scales = (process.env.SCALES || "1,3").split(",").map(Number);
for (const scale of scales) {
  const label = `device scale ${scale} (${390 * scale}x${844 * scale})`;
  const loadBefore = load();
  // Under the consent dialog: the first start shows it over the board.
  let page = await fullBoardPage(scale);
  await step(page, "wait 1");
  const idleDialog = await withScale(page, await sample(page));
  await battle(page);
  const underDialog = await withScale(page, await sample(page));
  await page.context().close();

  page = await fullBoardPage(scale);
  await waitForDump(page, (d) => d.buttons.some((b) => b.handler === "RequestDataUI.OnClickYes"), 10);
  await step(page, "click RequestDataUI.OnClickYes");
  await waitForDump(page, (d) => !d.dialogs.includes("RequestDataUI"), 10);
  await step(page, "wait 2");
  const idle = await withScale(page, await sample(page));
  await battle(page);
  const plain = await withScale(page, await sample(page));
  await waitForDump(page, (d) => d.resultScreen && d.resultScreen.shown, 120);
  await step(page, "wait 1");
  const result = await withScale(page, await sample(page));
  const d = JSON.parse((await step(page, "dump")).output[0]);
  await page.context().close();

  console.log(`${label}, full-board battle:          ${figures(plain)}`);
  console.log(`${label}, under the consent dialog:   ${figures(underDialog)}`);
  const outcome = d.resultScreen.victory ? "won" : "lost";
  console.log(`${label}, result screen (${outcome}):      ${figures(result)}`);
  console.log(`${label}, idle preparation screen:    ${figures(idle)}`);
  console.log(`${label}, idle under consent dialog:  ${figures(idleDialog)}`);
  console.log(`${label}, load average ${loadBefore} before, ${load()} after`);
}
if (other) await new Promise((r) => other.close(r));
await env.close();
