// Draws the home-screen icons from the game itself at build time: the page just built runs
// headless in Chromium, draws its game screen at four times the reference size, and the card
// button of the HUD (a dinosaur on the game's blue panel) is cut out and scaled to each size.
//   node web/icons.mjs STAGE_DIR   -> STAGE_DIR/icon-48.png (the tab's), icon-192.png, icon-512.png
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";
import { serve } from "./serve.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const { chromium } = createRequire(path.join(here, "tests/package.json"))("playwright-core");

const sizes = [48, 192, 512];
const scale = 4;  // 1080x1920 at 4 gives the 130 px button 520 px, enough for the largest icon

export async function drawIcons(stage) {
  const server = await serve({ host: "127.0.0.1", port: 0, root: stage });
  const args = ["--headless", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    "--no-first-run", "--disable-background-networking", "--disable-component-update"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium", args });
  try {
    const page = await browser.newPage({ viewport: { width: 400, height: 400 } });
    await page.goto(`http://127.0.0.1:${server.address().port}/?headless&seed=1`);
    await page.waitForFunction(() => window.mergeboard && window.mergeboard.startedMs > 0, null,
      { timeout: 120000 });
    const pngs = await page.evaluate(async ({ sizes, scale }) => {
      const run = (s) => {
        const r = window.mergeboard.run(s);
        if (r.code !== 0) throw new Error(r.errors.join("\n"));
        return r.output;
      };
      run("until scene=GamePlay 20\nwait 1\nclick RequestDataUI.OnClickYes\nwait 1");
      const hud = JSON.parse(run("dump").pop()).layout.hud.cardIcon;
      run(`shot /icon.png ${1080 * scale}x${1920 * scale}`);
      const img = new Image();
      img.src = URL.createObjectURL(new Blob([Module.FS.readFile("/icon.png")], { type: "image/png" }));
      await img.decode();
      // Inside the panel's rounded corners and its darker bottom edge: a square of blue around
      // the card.
      const inset = hud.w * 0.08;
      const side = (hud.w - 2 * inset) * scale;
      const x = (hud.x + inset) * scale, y = (hud.y + inset * 0.6) * scale;
      const out = [];
      for (const size of sizes) {
        const c = document.createElement("canvas");
        c.width = c.height = size;
        const g = c.getContext("2d");
        g.imageSmoothingQuality = "high";
        g.drawImage(img, x, y, side, side, 0, 0, size, size);
        out.push(c.toDataURL("image/png").split(",")[1]);
      }
      return out;
    }, { sizes, scale });
    sizes.forEach((size, i) =>
      fs.writeFileSync(path.join(stage, `icon-${size}.png`), Buffer.from(pngs[i], "base64")));
  } finally {
    await browser.close();
    await new Promise((r) => server.close(r));
  }
}

if (import.meta.url === `file://${process.argv[1]}`) {
  await drawIcons(process.argv[2]);
}
