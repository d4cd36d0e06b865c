// Serves a folder (the built page) over HTTP and prints its address.
//   node web/serve.mjs [--host 127.0.0.1] [--port 8080] [--root build/web]
// Port 0 takes a free one. Only files inside the root are served; no listing.
import http from "node:http";
import fs from "node:fs";
import path from "node:path";

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm", ".data": "application/octet-stream",
  ".json": "application/json; charset=utf-8", ".png": "image/png", ".txt": "text/plain; charset=utf-8",
};

export function serve({ host = "127.0.0.1", port = 8080, root = "build/web" } = {}) {
  const base = path.resolve(root);
  const server = http.createServer((req, res) => {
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
    fs.stat(file, (err, stat) => {
      if (err || !stat.isFile()) {
        res.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
        return;
      }
      res.writeHead(200, {
        "Content-Type": types[path.extname(file)] || "application/octet-stream",
        "Content-Length": stat.size,
        "Cache-Control": "no-cache",
      });
      if (req.method === "HEAD") res.end();
      else fs.createReadStream(file).pipe(res);
    });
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
