// What every browser test shares: the built page served from the loopback, Debian's Chromium
// through playwright-core, a phone's viewport, real touch events, and the page's driver.
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { serve } from "../serve.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceDir = path.resolve(here, "../..");
export const webRoot = path.join(sourceDir, "build/web");

export const phone = { width: 390, height: 844, scale: 3 };

// The one warning the game logs by design on a platform that is not a phone's app store.
export const expectedConsole = [
  /^ShowRateUs is only supported on Android\.$/,
  // A context made with serviceWorkers: "block" (see newPhoneContext).
  /^Service Worker registration blocked by Playwright$/,
];

const chromiumArgs = [
  "--headless", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-quic",
  "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync",
];

// `root` serves another folder than the build's (a copy to change, a sub-path).
export async function start({ root = webRoot } = {}) {
  const server = await serve({ host: "127.0.0.1", port: 0, root });
  const origin = `http://127.0.0.1:${server.address().port}`;
  const args = [...chromiumArgs];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    args,
  });
  return {
    origin,
    browser,
    server,
    // The network gone: the page's server stops answering (connections refused).
    async stopServer() {
      server.closeAllConnections();
      await new Promise((r) => server.close(r));
    },
    async close() {
      await browser.close();
      if (server.listening) await this.stopServer();
    },
  };
}

// A phone: 390x844 CSS pixels at device scale 3, touch. Every console line and page error is
// kept in `messages`.
export async function phonePage(env, context) {
  context = context || (await newPhoneContext(env));
  const page = await context.newPage();
  page.messages = [];
  page.on("console", (m) => page.messages.push({ type: m.type(), text: m.text() }));
  page.on("pageerror", (e) => page.messages.push({ type: "pageerror", text: String(e) }));
  return page;
}

// `options` add to the phone's (e.g. serviceWorkers: "block" for a test that routes the page's
// own files: a worker's fetches pass by the context's routes).
export function newPhoneContext(env, options = {}) {
  return env.browser.newContext({
    viewport: { width: phone.width, height: phone.height },
    deviceScaleFactor: phone.scale,
    hasTouch: true,
    isMobile: true,
    ...options,
  });
}

// Errors and warnings but the expected ones.
export function badMessages(page) {
  return page.messages.filter(
    (m) => (m.type === "error" || m.type === "warning" || m.type === "pageerror") &&
      !expectedConsole.some((re) => re.test(m.text)),
  );
}

// Opens the page and brings the game to its game scene: with `drawn`, by the page's own frames
// until the first frame of the game scene is drawn; else by the driver's frames once it starts.
export async function openGame(env, page, query = "", { drawn = false } = {}) {
  await page.goto(`${env.origin}/${query}`);
  await gameStarted(page, { drawn });
}

export async function gameStarted(page, { drawn = false } = {}) {
  if (drawn) {
    await page.waitForFunction(() => window.mergeboard && window.mergeboard.firstGameFrameMs > 0,
      null, { timeout: 180000 });
    return;
  }
  await page.waitForFunction(() => window.mergeboard && window.mergeboard.startedMs > 0, null,
    { timeout: 60000 });
  // A few frames at a time: the browser answers fetches (settings, remote configuration) only
  // between scripts.
  await waitForDump(page, (d) => d.scene === "GamePlay", 30);
}

// The data dialog answered Yes at the first start.
export const consentYes = "until state=PREPARE 10\nwait 0.5\nclick RequestDataUI.OnClickYes\nwait 0.5";

// After the consent, the first session (examples/first_session.txt) up to its two bought
// dinosaurs: the first level won, its result screen left, two bought.
export const toTwoBoughtUnits = `tap 540 700
fight
until state=END 60
wait 7
click UIResult.OnClickNoThank
until state=PREPARE 5
wait 1
click UIController.OnClickSpawnDinoCoin
click UIController.OnClickSpawnDinoCoin
wait 0.5
dump`;

// Runs driver commands in the page: {code, output, errors}.
export function run(page, script) {
  return page.evaluate((s) => window.mergeboard.run(s), script);
}

export async function dump(page) {
  const r = await run(page, "dump");
  if (r.code !== 0) throw new Error("dump failed: " + r.errors.join("\n"));
  return JSON.parse(r.output[0]);
}

// Runs the game on (at the driver's fixed frames) until its dump passes `test`, for at most
// `seconds` of game time. Software GL draws a phone's screen at a few frames a second on a busy
// machine, so the tests do not wait for the page's own animation frames to move the game.
export async function waitForDump(page, test, seconds = 30) {
  let d;
  for (let t = 0; t <= seconds; t += 0.1) {
    const r = await run(page, "dump\nframes 6");
    if (r.code !== 0) throw new Error("dump failed: " + r.errors.join("\n"));
    d = JSON.parse(r.output[0]);
    if (test(d)) return d;
  }
  throw new Error("timed out; last dump: " + JSON.stringify(d).slice(0, 2000));
}

// The CSS point of a button (CLASS.METHOD) or of "slot N", from the page's driver.
// Runs the game on for up to `seconds` of game time until it shows (a fading screen may cover
// it for a few frames).
export async function where(page, what, seconds = 10) {
  for (let t = 0; ; t += 0.1) {
    const r = await run(page, `where ${what}`);
    if (r.code === 0) {
      const p = JSON.parse(r.output[0]);
      return { x: p.x / phone.scale, y: p.y / phone.scale };
    }
    if (t > seconds) throw new Error(r.errors.join("\n"));
    await run(page, "frames 6");
  }
}

// Real touch events, as a finger makes them, through the browser's input pipeline into the
// page's touch handlers. After each step the game runs a frame or two (at the driver's fixed
// frame), so it sees every step however slowly the page draws.
export async function touch(page) {
  const cdp = await page.context().newCDPSession(page);
  const send = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
  const frames = (n) => run(page, `frames ${n}`);
  return {
    async tap(p) {
      await send("touchStart", [{ x: p.x, y: p.y }]);
      await frames(2);
      await send("touchEnd", []);
      await frames(2);
    },
    // Picks up what is at `from` and carries it, as a player's eye guides the finger, until the
    // carried unit shows over `to` (in CSS pixels); `held` tells where the unit shows now.
    async drag(from, to, held, steps = 8) {
      await send("touchStart", [{ x: from.x, y: from.y }]);
      await frames(2);
      let finger = { ...from };
      for (let pass = 0; pass < 3; ++pass) {
        const unit = await held();
        const end = { x: finger.x + to.x - unit.x, y: finger.y + to.y - unit.y };
        const n = pass === 0 ? steps : 2;
        for (let i = 1; i <= n; ++i) {
          const t = i / n;
          await send("touchMove", [{ x: finger.x + (end.x - finger.x) * t, y: finger.y + (end.y - finger.y) * t }]);
          await frames(1);
        }
        finger = end;
      }
      await frames(1);
      await send("touchEnd", []);
      await frames(2);
    },
  };
}

// The page as a picture, read back in the page itself: `share(x0, y0, x1, y1, test)` is the share
// of pixels in that rectangle (device pixels from the top-left) whose colour passes `test`, a
// function source over r, g, b.
export async function picture(page) {
  const png = await page.screenshot();
  return {
    png,
    async share(rect, test) {
      return page.evaluate(async ({ data, rect, test }) => {
        const img = new Image();
        img.src = "data:image/png;base64," + data;
        await img.decode();
        const c = document.createElement("canvas");
        c.width = img.width;
        c.height = img.height;
        const g = c.getContext("2d");
        g.drawImage(img, 0, 0);
        const [x0, y0, x1, y1] = rect;
        const px = g.getImageData(x0, y0, x1 - x0, y1 - y0).data;
        const pass = new Function("r", "g", "b", "return " + test);
        let hits = 0;
        for (let i = 0; i < px.length; i += 4) hits += pass(px[i], px[i + 1], px[i + 2]) ? 1 : 0;
        return hits / (px.length / 4);
      }, { data: png.toString("base64"), rect, test });
    },
  };
}
