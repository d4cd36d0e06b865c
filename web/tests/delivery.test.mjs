// What `make web` writes and `web/serve.mjs` sends: content-hashed names that are the content's
// hash, a brotli and a gzip copy of each compressible file, each sent by the request's
// Accept-Encoding with its type; hashed files cached for good, the rest revalidated by ETag; the
// resource documents shipped once; the first visit's download within its budget.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import crypto from "node:crypto";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { serve } from "../serve.mjs";
import { compressible, hashedName } from "../package.mjs";
import { webRoot, sourceDir } from "./harness.mjs";

let server, origin;
before(async () => {
  server = await serve({ host: "127.0.0.1", port: 0, root: webRoot });
  origin = `http://127.0.0.1:${server.address().port}`;
});
after(() => new Promise((r) => server.close(r)));

const shipped = fs.readdirSync(webRoot).filter((f) => !/\.(br|gz)$/.test(f)).sort();
const read = (f) => fs.readFileSync(path.join(webRoot, f));

// Through node:http, which does not decode: the bytes on the wire.
function raw(name, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(`${origin}/${name}`, { headers }, (res) => {
      const parts = [];
      res.on("data", (p) => parts.push(p));
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    }).on("error", reject);
  });
}

test("the build: the page, its worker and settings by their own names, the rest by their content's hash", () => {
  const plain = shipped.filter((f) => !hashedName.test(f));
  assert.deepEqual(plain, ["index.html", "settings.json", "sw.js"]);
  for (const f of shipped.filter((f) => hashedName.test(f))) {
    const hash = crypto.createHash("sha256").update(read(f)).digest("hex").slice(0, 12);
    assert.equal(f.split(".").at(-2), hash, f);
  }
  assert.ok(shipped.some((f) => /^mergeboard\.[0-9a-f]{12}\.wasm$/.test(f)));
  assert.ok(!shipped.some((f) => f.endsWith(".data")), "no separate data package");
  // The page names every hashed file it starts with, and the worker keeps each of them.
  const page = read("index.html").toString();
  const worker = read("sw.js").toString();
  for (const f of shipped.filter((f) => hashedName.test(f))) {
    if (!/^icon-(192|512)\./.test(f)) assert.ok(page.includes(f), `index.html names ${f}`);
    assert.ok(worker.includes(`"${f}"`), `sw.js keeps ${f}`);
  }
  const manifest = JSON.parse(read(shipped.find((f) => f.endsWith(".webmanifest"))));
  assert.deepEqual(manifest.icons.map((i) => i.sizes), ["192x192", "512x512"]);
  for (const icon of manifest.icons) {
    const png = read(icon.src);
    const size = Number(icon.sizes.split("x")[0]);
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [size, size], icon.src);
  }
  assert.equal(manifest.display, "fullscreen");
  assert.equal(manifest.start_url, "./");
});

test("the resource documents ship once, inside the wasm", () => {
  // A line of the unit table and one of the level design, as the build embeds them.
  for (const doc of ["resources/Data/units.json", "resources/Configs/LvDesign.json"]) {
    const text = fs.readFileSync(path.join(sourceDir, doc), "utf8");
    const sample = Buffer.from(text.slice(0, 200));
    const copies = shipped.reduce((n, f) => n + countOf(read(f), sample), 0);
    assert.equal(copies, 1, doc);
  }
});

function countOf(haystack, needle) {
  let n = 0;
  for (let i = haystack.indexOf(needle); i >= 0; i = haystack.indexOf(needle, i + 1)) ++n;
  return n;
}

test("each file goes out compressed by the request's encodings, with its type", async () => {
  const cases = [
    { accept: "gzip, deflate, br, zstd", encoding: "br", decode: zlib.brotliDecompressSync },
    { accept: "gzip;q=1, br;q=0", encoding: "gzip", decode: zlib.gunzipSync },
    { accept: "*", encoding: "br", decode: zlib.brotliDecompressSync },
    { accept: "identity", encoding: undefined, decode: (b) => b },
    { accept: undefined, encoding: undefined, decode: (b) => b },
  ];
  for (const f of shipped) {
    for (const c of cases) {
      const r = await raw(f, c.accept === undefined ? {} : { "Accept-Encoding": c.accept });
      const packed = compressible.includes(path.extname(f)) && f !== "settings.json";
      assert.equal(r.status, 200, f);
      assert.equal(r.headers["content-encoding"], packed ? c.encoding : undefined, `${f} for ${c.accept}`);
      assert.ok((packed ? c.decode(r.body) : r.body).equals(read(f)), `${f} for ${c.accept}`);
      assert.equal(Number(r.headers["content-length"]), r.body.length);
      assert.equal(r.headers.vary, "Accept-Encoding");
    }
  }
  const type = async (f) => (await raw(f)).headers["content-type"];
  assert.equal(await type(shipped.find((f) => f.endsWith(".wasm"))), "application/wasm");
  assert.match(await type(shipped.find((f) => f.endsWith(".webmanifest"))), /^application\/manifest\+json/);
  assert.match(await type("index.html"), /^text\/html/);
  assert.match(await type(shipped.find((f) => f.endsWith(".js"))), /^text\/javascript/);
});

test("hashed files are cached for good; the page, worker and settings revalidate by ETag", async () => {
  for (const f of shipped) {
    const r = await raw(f, { "Accept-Encoding": "br" });
    if (hashedName.test(f)) {
      assert.equal(r.headers["cache-control"], "public, max-age=31536000, immutable", f);
    } else {
      assert.equal(r.headers["cache-control"], "no-cache", f);
    }
    const tag = r.headers.etag;
    assert.match(tag, /^"[^"]+"$/, f);
    const again = await raw(f, { "Accept-Encoding": "br", "If-None-Match": tag });
    assert.equal(again.status, 304, f);
    assert.equal(again.body.length, 0);
    // Another encoding is another representation: its own tag, so no cache mixes them.
    if (fs.existsSync(path.join(webRoot, f + ".br"))) {
      const plain = await raw(f, { "If-None-Match": tag });
      assert.equal(plain.status, 200, f);
      assert.notEqual(plain.headers.etag, tag, f);
    }
  }
  assert.equal((await raw("", {})).headers["cache-control"], "no-cache", "the folder's page");
});

test("a changed file gets a new ETag; paths outside the folder and other methods are refused", async () => {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "mergeboard-serve-"));
  const own = await serve({ host: "127.0.0.1", port: 0, root });
  try {
    const at = `http://127.0.0.1:${own.address().port}`;
    fs.writeFileSync(path.join(root, "settings.json"), "{}");
    const first = await fetch(`${at}/settings.json`);
    fs.writeFileSync(path.join(root, "settings.json"), '{"ads_fill": 0.5}');
    const tag = first.headers.get("etag");
    const second = await fetch(`${at}/settings.json`, { headers: { "If-None-Match": tag } });
    assert.equal(second.status, 200);
    assert.notEqual(second.headers.get("etag"), tag);
    assert.equal(await second.text(), '{"ads_fill": 0.5}');
    // A compressed copy older than its file is stale: the file itself goes out.
    fs.writeFileSync(path.join(root, "page.html"), "new");
    fs.writeFileSync(path.join(root, "page.html.br"), zlib.brotliCompressSync("old"));
    fs.utimesSync(path.join(root, "page.html.br"), new Date(Date.now() - 60000), new Date(Date.now() - 60000));
    const br = { headers: { "Accept-Encoding": "br" } };
    assert.equal(await (await fetch(`${at}/page.html`, br)).text(), "new");
    fs.writeFileSync(path.join(root, "page.html.br"), zlib.brotliCompressSync("newer"));
    assert.equal(await (await fetch(`${at}/page.html`, br)).text(), "newer");
    for (const p of ["/../etc/passwd", "/%2e%2e/%2e%2e/etc/passwd", "/missing.js"])
      assert.equal((await fetch(at + p)).status, 404, p);
    assert.equal((await fetch(`${at}/settings.json`, { method: "POST", body: "x" })).status, 404);
  } finally {
    own.closeAllConnections();
    await new Promise((r) => own.close(r));
    fs.rmSync(root, { recursive: true, force: true });
  }
});

test("the first visit downloads at most 400 KB with brotli", () => {
  // Everything a first visit fetches: the page, the script, the wasm, the settings, the tab's
  // icon, the manifest and the worker. Only the worker's precache and an install fetch the two
  // large icons.
  const start = shipped.filter((f) => !/^icon-(192|512)\./.test(f));
  const bytes = start.reduce((n, f) => n + (fs.existsSync(path.join(webRoot, f + ".br"))
    ? fs.statSync(path.join(webRoot, f + ".br")).size : read(f).length), 0);
  assert.ok(bytes <= 400 * 1024, `${bytes} bytes`);
});
