// Serves a folder (the built page) over HTTP and prints its address.
//   node web/serve.mjs [--host 127.0.0.1] [--port 8080] [--root build/web]
// Port 0 takes a free one. Only files inside the root are served; no listing. Each file goes
// out as its precompressed .br or .gz copy when the browser takes that encoding; files with a
// content hash in their name are cached for good, the rest revalidated by their ETag.
import http from "node:http";
import fs from "node:fs";
import path from "node:path";

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm", ".data": "application/octet-stream",
  ".json": "application/json; charset=utf-8", ".png": "image/png", ".txt": "text/plain; charset=utf-8",
  ".webmanifest": "application/manifest+json; charset=utf-8",
};

// "mergeboard.3f2a9c1b7d0e.wasm": the name changes whenever the content does.
const hashed = /\.[0-9a-f]{12}\.[a-z]+$/;
export const immutable = "public, max-age=31536000, immutable";
export const revalidate = "no-cache";

// The encodings the request accepts, best first: brotli, then gzip.
function encodings(header) {
  const accepted = new Map();
  for (const part of String(header || "").split(",")) {
    const [name, ...params] = part.trim().toLowerCase().split(";");
    const q = params.map((p) => p.trim()).find((p) => p.startsWith("q="));
    accepted.set(name, q ? Number(q.slice(2)) : 1);
  }
  const ok = (name) => (accepted.get(name) ?? accepted.get("*") ?? 0) > 0;
  return [["br", ".br"], ["gzip", ".gz"]].filter(([name]) => ok(name));
}

function statFile(file) {
  return new Promise((resolve) => fs.stat(file, (err, stat) => resolve(!err && stat.isFile() ? stat : null)));
}

// The file to send for a request: a precompressed copy when one is there, accepted, and not
// older than the file (one edited after the build, settings.json say, goes out as it is now).
async function representation(file, acceptEncoding) {
  const stat = await statFile(file);
  if (!stat) return null;
  for (const [encoding, suffix] of encodings(acceptEncoding)) {
    const packed = await statFile(file + suffix);
    // To the second: compressors copy the time over only that finely.
    if (packed && Math.floor(packed.mtimeMs / 1000) >= Math.floor(stat.mtimeMs / 1000))
      return { file: file + suffix, stat: packed, encoding };
  }
  return { file, stat, encoding: null };
}

async function answer(base, req, res) {
  let name;
  try {
    name = decodeURIComponent(new URL(req.url, "http://page").pathname);
  } catch {
    res.writeHead(400).end();
    return;
  }
  if (name.endsWith("/")) name += "index.html";
  const file = path.join(base, path.normalize(name));
  if (!file.startsWith(base + path.sep) || req.method !== "GET" && req.method !== "HEAD") {
    res.writeHead(404).end();
    return;
  }
  const sent = await representation(file, req.headers["accept-encoding"]);
  if (!sent) {
    res.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
    return;
  }
  const { stat, encoding } = sent;
  const tag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${encoding ? "-" + encoding : ""}"`;
  const headers = {
    "Content-Type": types[path.extname(file)] || "application/octet-stream",
    "Cache-Control": hashed.test(file) ? immutable : revalidate,
    "ETag": tag,
    "Vary": "Accept-Encoding",
  };
  if (encoding) headers["Content-Encoding"] = encoding;
  const matches = String(req.headers["if-none-match"] || "").split(",").map((t) => t.trim().replace(/^W\//, ""));
  if (matches.includes(tag) || matches.includes("*")) {
    res.writeHead(304, headers).end();
    return;
  }
  headers["Content-Length"] = stat.size;
  res.writeHead(200, headers);
  if (req.method === "HEAD") res.end();
  else fs.createReadStream(sent.file).pipe(res);
}

export function serve({ host = "127.0.0.1", port = 8080, root = "build/web" } = {}) {
  const base = path.resolve(root);
  const server = http.createServer((req, res) => {
    answer(base, req, res).catch(() => { if (!res.headersSent) res.writeHead(500).end(); });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const i = args.indexOf(name);
    return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
  };
  const host = option("--host", "127.0.0.1");
  const root = option("--root", "build/web");
  if (!fs.existsSync(path.join(root, "index.html"))) {
    console.error(`serve: ${root}/index.html is missing; run make web first`);
    process.exit(1);
  }
  const server = await serve({ host, port: Number(option("--port", "8080")), root });
  const { port } = server.address();
  const shown = host.includes(":") ? `[${host}]` : host;
  console.log(`mergeboard: serving ${root} at http://${shown}:${port}/  (Ctrl-C stops)`);
}
