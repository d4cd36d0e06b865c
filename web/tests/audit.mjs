// The page audit and the load figures, printed (not a test: a few minutes). Lighthouse's mobile
// audit (its simulated slow-4G throttling) of the served build, --runs times: performance and
// accessibility scores, the metrics behind them, the bytes, each failing accessibility check;
// the audit again with its throttling applied, for the page's mark of its first game frame. Then the time
// to the first drawn frame of the game scene with the audit's mobile throttling applied for real
// (latency, bandwidth, a four times slower CPU), on first visits and on repeat visits that the
// service worker answers, and the same without throttling. First of all, what a first visit
// downloads, file by file. Runs with no network but loopback.
//   node web/tests/audit.mjs [--root build/web] [--url URL] [--runs 3] [--json FILE]
// --url audits a page served elsewhere (an older build behind its own server, say); --json keeps
// the audit's whole report.
import fs from "node:fs";
import path from "node:path";
import lighthouse from "lighthouse";
import * as chromeLauncher from "chrome-launcher";
import { throttling, screenEmulationMetrics } from "lighthouse/core/config/constants.js";
import { chromium } from "playwright-core";
import { serve } from "../serve.mjs";
import { webRoot } from "./harness.mjs";

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const runs = Number(option("--runs", "3"));
const chromePath = process.env.CHROMIUM || "/usr/bin/chromium";
const flags = ["--headless", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-quic",
  "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync"];
if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");

let server = null;
let url = option("--url", null);
if (!url) {
  server = await serve({ host: "127.0.0.1", port: 0, root: path.resolve(option("--root", webRoot)) });
  url = `http://127.0.0.1:${server.address().port}/`;
}
const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];
const ms = (x) => `${Math.round(x)} ms`;

async function audit(throttlingMethod = "simulate") {
  const chrome = await chromeLauncher.launch({ chromePath, chromeFlags: flags });
  try {
    const { lhr } = await lighthouse(url, { port: chrome.port, output: "json", logLevel: "error",
      onlyCategories: ["performance", "accessibility"], throttlingMethod });
    if (option("--json", null) && throttlingMethod === "simulate")
      fs.writeFileSync(option("--json"), JSON.stringify(lhr, null, 1));
    const a = lhr.audits;
    const failing = Object.values(lhr.categories.accessibility.auditRefs)
      .map((r) => a[r.id]).filter((x) => x.score !== null && x.score < 1).map((x) => x.id);
    return {
      performance: Math.round(lhr.categories.performance.score * 100),
      accessibility: Math.round(lhr.categories.accessibility.score * 100),
      fcp: a["first-contentful-paint"].numericValue, lcp: a["largest-contentful-paint"].numericValue,
      tbt: a["total-blocking-time"].numericValue, si: a["speed-index"].numericValue,
      bytes: a["total-byte-weight"].numericValue, failing,
      // The page's own mark of its first game frame (index.html), as the audit's trace saw it.
      firstGameFrame: (a["user-timings"].details?.items || [])
        .find((m) => m.name === "mergeboard:first-game-frame")?.startTime,
    };
  } finally {
    await chrome.kill();
  }
}

// Lighthouse's own phone and throttling, applied through the browser's debugging protocol.
async function throttle(page, on) {
  const cdp = await page.context().newCDPSession(page);
  const t = throttling.mobileSlow4G;
  await cdp.send("Network.enable");
  await cdp.send("Network.emulateNetworkConditions", on
    ? { offline: false, latency: t.requestLatencyMs, downloadThroughput: t.downloadThroughputKbps * 1024 / 8,
      uploadThroughput: t.uploadThroughputKbps * 1024 / 8 }
    : { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: on ? t.cpuSlowdownMultiplier : 1 });
}

async function firstFrame(page) {
  await page.goto(url);
  await page.waitForFunction(() => window.mergeboard && window.mergeboard.firstGameFrameMs > 0, null,
    { timeout: 120000 });
  return page.evaluate(() => window.mergeboard.firstGameFrameMs);
}

// First visits (each in a fresh profile) and repeat visits after one, throttled or not.
async function loads(browser, throttled) {
  const m = screenEmulationMetrics.mobile;
  const first = [], repeat = [];
  for (let i = 0; i < runs; ++i) {
    const context = await browser.newContext({ viewport: { width: m.width, height: m.height },
      deviceScaleFactor: m.deviceScaleFactor, isMobile: true, hasTouch: true });
    const page = await context.newPage();
    await throttle(page, throttled);
    first.push(await firstFrame(page));
    // The worker in control with its cache filled, as a player's second visit finds it.
    const worker = await page.evaluate(async () => {
      if (!window.mergeboard.worker) return false;
      await navigator.serviceWorker.ready;
      for (let t = 0; t < 600 && !navigator.serviceWorker.controller; ++t) await new Promise((r) => setTimeout(r, 100));
      return Boolean(navigator.serviceWorker.controller);
    });
    const again = await context.newPage();
    await page.close();
    await throttle(again, throttled);
    repeat.push(await firstFrame(again));
    if (!worker) repeat[repeat.length - 1] = NaN;  // a build with no worker has no repeat visit to speak of
    await context.close();
  }
  return { first, repeat };
}

// What a first visit downloads, file by file (the brotli copy where there is one), as the
// delivery test counts it: all but the two large icons, which only the worker and an install fetch.
if (!option("--url", null)) {
  const root = path.resolve(option("--root", webRoot));
  const files = fs.readdirSync(root).filter((f) => !/\.(br|gz)$/.test(f) && !/^icon-(192|512)\./.test(f)).sort();
  const sizes = files.map((f) => [f, fs.statSync(path.join(root, fs.existsSync(path.join(root, f + ".br")) ? f + ".br" : f)).size]);
  const all = sizes.reduce((n, [, b]) => n + b, 0);
  console.log(`first visit's download: ${all} B (${(all / 1024).toFixed(1)} KB) in ${files.length} files: ` +
    sizes.map(([f, b]) => `${f} ${(b / 1024).toFixed(1)}`).join(", "));
}

// The simulated audit varies from run to run with the machine's load: each run, then the median.
const reports = [];
for (let i = 0; i < runs; ++i) reports.push(await audit());
const report = reports.find((r) => r.performance === median(reports.map((x) => x.performance)));
console.log(`audit (lighthouse, mobile, simulated slow 4G) of ${url}, ${runs} runs, the median one:`);
console.log(`  performance ${report.performance}, accessibility ${report.accessibility}` +
  (report.failing.length ? ` (failing: ${report.failing.join(", ")})` : ""));
console.log(`  first contentful paint ${ms(report.fcp)}, largest ${ms(report.lcp)}, total blocking ${ms(report.tbt)}, speed index ${ms(report.si)}`);
console.log(`  transferred ${(report.bytes / 1024).toFixed(1)} KB`);
console.log(`  each run: performance ${reports.map((r) => r.performance).join(", ")}; accessibility ` +
  `${reports.map((r) => r.accessibility).join(", ")}; total blocking ${reports.map((r) => Math.round(r.tbt)).join(", ")} ms; ` +
  `largest paint ${reports.map((r) => Math.round(r.lcp)).join(", ")} ms`);

// The same audit with its throttling applied to the page for real, for the page's own mark.
const applied = await audit("devtools");
console.log(`audit with the throttling applied (devtools): performance ${applied.performance}, ` +
  `first game frame mark ${applied.firstGameFrame === undefined ? "-" : ms(applied.firstGameFrame)}`);

const browser = await chromium.launch({ executablePath: chromePath, args: flags });
for (const throttled of [true, false]) {
  const { first, repeat } = await loads(browser, throttled);
  const what = throttled ? "with the audit's mobile throttling" : "unthrottled (loopback)";
  const list = (xs) => xs.map((x) => (Number.isNaN(x) ? "-" : Math.round(x))).join(", ");
  console.log(`first game frame ${what}: first visit median ${ms(median(first))} (${list(first)}), ` +
    `repeat visit median ${Number.isNaN(median(repeat)) ? "-" : ms(median(repeat))} (${list(repeat)})`);
}
await browser.close();
if (server) await new Promise((r) => { server.closeAllConnections(); server.close(r); });
