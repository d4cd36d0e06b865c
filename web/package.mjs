// Packages the staged page for delivery: content-hashed names for everything that only changes
// with a build (script, wasm, icons, manifest), the page and the service worker told those names
// and the build's id, and a brotli (.br) and gzip (.gz) copy of each compressible file beside it.
//   node web/package.mjs STAGE_DIR OUT_DIR
// STAGE_DIR holds what emscripten and web/icons.mjs wrote; the page's own files come from web/.
// OUT_DIR is replaced whole, so no file of an older build is left to pair with a newer one.
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { fileURLToPath } from "node:url";
import { minifyScript } from "./minify.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));

// Compressed copies only where they pay: PNG is compressed already.
export const compressible = [".html", ".js", ".wasm", ".json", ".webmanifest"];
// A hashed name: stem, a dot, 12 hex digits of the content's SHA-256, the extension.
export const hashedName = /\.[0-9a-f]{12}\.[a-z]+$/;

const sha = (data) => crypto.createHash("sha256").update(data).digest("hex").slice(0, 12);

function hashed(out, name, data) {
  const ext = path.extname(name);
  const file = `${path.basename(name, ext)}.${sha(data)}${ext}`;
  fs.writeFileSync(path.join(out, file), data);
  return file;
}

// Swaps each quoted name for its hashed one; a required name the page no longer mentions is a
// build fault, not something to ship quietly.
function substitute(text, names, required, what) {
  for (const [from, to] of Object.entries(names)) {
    const quoted = new RegExp(`(["'])${from.replace(/[.]/g, "\\.")}\\1`, "g");
    if (!quoted.test(text) && required.includes(from)) throw new Error(`${what} does not name ${from}`);
    text = text.replace(quoted, `$1${to}$1`);
  }
  return text;
}

function manifest(icons) {
  return JSON.stringify({
    id: "./",
    name: "mergeboard",
    short_name: "mergeboard",
    description: "Buy dinosaurs and warriors, merge them and watch your army battle.",
    start_url: "./",
    scope: "./",
    display: "fullscreen",
    display_override: ["fullscreen", "standalone"],
    orientation: "portrait",
    theme_color: "#7fc8f8",
    background_color: "#7fc8f8",
    icons: icons.map(({ file, size }) => ({ src: file, sizes: `${size}x${size}`, type: "image/png", purpose: "any" })),
  }, null, 1) + "\n";
}

// The page's own scripts, shortened as the files are (its markup and styles stay as written).
async function minifyInlineScripts(page) {
  const inline = /<script>([\s\S]*?)<\/script>/g;
  const scripts = [...page.matchAll(inline)];
  const short = await Promise.all(scripts.map((m) => minifyScript(m[1])));
  let i = 0;
  return page.replace(inline, () => `<script>${short[i++].trim()}</script>`);
}

// settings.json is the deployment's to edit after the build: it stays as it is.
function compress(out) {
  for (const file of fs.readdirSync(out)) {
    if (!compressible.includes(path.extname(file)) || file === "settings.json") continue;
    const full = path.join(out, file);
    execFileSync("brotli", ["--best", "--force", "--keep", "--output=" + full + ".br", full]);
    execFileSync("gzip", ["-9", "--force", "--keep", "--no-name", full]);
  }
}

export async function packagePage(stage, out) {
  fs.rmSync(out, { recursive: true, force: true });
  fs.mkdirSync(out, { recursive: true });
  const read = (name) => fs.readFileSync(path.join(stage, name));
  const names = {};
  for (const name of ["mergeboard.js", "mergeboard.wasm"]) names[name] = hashed(out, name, read(name));
  // The page's own script that decides which tab owns the save.
  names["save-owner.js"] = hashed(out, "save-owner.js",
    await minifyScript(fs.readFileSync(path.join(here, "save-owner.js"), "utf8")));
  // 48 is the tab's small icon, so a first visit does not fetch a large one; 192 and 512 are
  // the home screen's and the splash screen's.
  const icons = [48, 192, 512].map((size) => {
    const name = `icon-${size}.png`;
    names[name] = hashed(out, name, read(name));
    return { file: names[name], size };
  });
  names["manifest.webmanifest"] = hashed(out, "manifest.webmanifest", manifest(icons.slice(1)));

  const precache = Object.values(names).sort();
  const pageSource = fs.readFileSync(path.join(here, "index.html"), "utf8");
  const workerSource = fs.readFileSync(path.join(here, "sw.js"), "utf8");
  const build = sha(precache.join("\n") + pageSource + workerSource);
  const wasmBytes = read("mergeboard.wasm").length;

  let page = substitute(pageSource, names, ["mergeboard.js", "mergeboard.wasm", "save-owner.js", "manifest.webmanifest",
    "icon-48.png"],
    "web/index.html");
  page = page.replace('<meta name="mergeboard-build" content="dev">', `<meta name="mergeboard-build" content="${build}">`)
    .replace("/*wasm-bytes*/0", String(wasmBytes));
  if (!page.includes(build) || !page.includes(String(wasmBytes))) throw new Error("web/index.html lost its build marks");
  fs.writeFileSync(path.join(out, "index.html"), await minifyInlineScripts(page));

  const worker = workerSource.replace('"dev"', JSON.stringify(build))
    .replace("/*precache*/[]", JSON.stringify(precache));
  if (!worker.includes(build) || !worker.includes(precache[0])) throw new Error("web/sw.js lost its build marks");
  fs.writeFileSync(path.join(out, "sw.js"), await minifyScript(worker));
  fs.copyFileSync(path.join(here, "settings.json"), path.join(out, "settings.json"));
  compress(out);
  return { build, precache };
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [stage, out] = process.argv.slice(2);
  const { build, precache } = await packagePage(stage, out);
  console.log(`web: build ${build} in ${out} (${precache.join(", ")})`);
}
