// Shortens the page's scripts for delivery (npm terser, from web/tests): the same code with
// short local names and no comments or white space. emscripten's own output keeps its long
// names, about a fifth of its compressed size.
//   node web/minify.mjs FILE [--toplevel]    rewrites FILE in place
// --toplevel also shortens the file's top-level names, for a script nothing else refers to by
// those names (the game's script: the page and the tests reach it only through `Module`).
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, "tests/package.json"));

export async function minifyScript(source, { toplevel = false } = {}) {
  let terser;
  try {
    terser = require("terser");
  } catch {
    throw new Error("terser is missing: run `npm ci` in web/tests");
  }
  const result = await terser.minify(source, {
    ecma: 2017,
    compress: { passes: 2 },
    mangle: toplevel ? { toplevel: true, reserved: ["Module"] } : true,
    toplevel,
    format: { comments: false },
  });
  return result.code + "\n";
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [file, ...flags] = process.argv.slice(2);
  const toplevel = flags.includes("--toplevel");
  fs.writeFileSync(file, await minifyScript(fs.readFileSync(file, "utf8"), { toplevel }));
}
