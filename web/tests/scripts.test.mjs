// The example scripts in the page print, line for line, what the native headless binary prints
// for them with the same options. Each runs in a fresh browser context (empty local storage),
// as the binary runs in a fresh data folder.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { start, phonePage, newPhoneContext, run, badMessages, sourceDir } from "./harness.mjs";

const binary = process.env.MERGEBOARD_BIN || path.join(sourceDir, "build/debug/mergeboard");

// Each example with the options it is written for, as the binary's and as the page's.
const examples = [
  // A fixed clock throughout: dumps show the device's date and time.
  { file: "demo.txt", args: ["--now", "2026-05-04 12:00:00"] },
  { file: "first_session.txt", args: ["--seed", "3", "--now", "2026-05-04 12:00:00"] },
  { file: "screenshots.txt", args: ["--screen", "540x960", "--now", "2026-05-04 12:00:00"] },
  { file: "autoplay.txt", args: ["--seed", "5", "--now", "2026-05-04 12:00:00"] },
];

function query(args) {
  const q = new URLSearchParams({ headless: "" });
  for (let i = 0; i < args.length; i += 2) q.set(args[i].replace(/^--/, ""), args[i + 1]);
  return "?" + q.toString().replace("headless=", "headless");
}

function native(example) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "mergeboard-web-example-"));
  try {
    const out = execFileSync(binary, ["--headless", "--data-dir", path.join(dir, "data"), ...example.args,
      "--script", path.join(sourceDir, "examples", example.file)], { cwd: dir, encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
    return out.split("\n").filter((l, i, all) => l !== "" || i < all.length - 1);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

let env;
before(async () => { env = await start(); });
after(async () => { await env.close(); });

for (const example of examples) {
  test(`examples/${example.file} prints in the page what the binary prints`, async () => {
    const want = native(example);
    assert.ok(want.length > 0, "the binary printed something");
    const context = await newPhoneContext(env);
    const page = await phonePage(env, context);
    await page.goto(`${env.origin}/${query(example.args)}`);
    await page.waitForFunction(() => window.mergeboard && window.mergeboard.startedMs > 0, null, { timeout: 60000 });
    const script = fs.readFileSync(path.join(sourceDir, "examples", example.file), "utf8");
    const got = await run(page, script);
    assert.deepEqual(got.errors, []);
    assert.equal(got.code, 0);
    // Exactly, floats included: the game computes its own sines and logarithms, so the page and
    // the binary round every one alike.
    // The install's id is random by design: the one value the two may not share.
    const unrandom = (line) => line.replace(/("InstallId\\?":\\?")[0-9a-f]{32}/g, "$1<id>");
    for (let i = 0; i < Math.min(want.length, got.output.length); ++i) {
      const a = unrandom(got.output[i]), b = unrandom(want[i]);
      if (a === b) continue;
      let at = 0;
      while (a[at] === b[at]) ++at;
      assert.fail(`line ${i + 1} differs at column ${at + 1}: ` +
        `${JSON.stringify(a.slice(Math.max(0, at - 40), at + 40))} in the page, ` +
        `${JSON.stringify(b.slice(Math.max(0, at - 40), at + 40))} from the binary`);
    }
    assert.equal(got.output.length, want.length, "as many lines");
    assert.deepEqual(badMessages(page), []);
    await context.close();
  });
}
