// The web build's event upload, against a collector route that checks every batch: nothing
// before the data question is answered, gzip batches with the envelope after Yes, the events
// kept in local storage while the collector fails, the pagehide flush (a keepalive fetch,
// uncompressed), and a reload that sends what the last page left queued.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import zlib from "node:zlib";
import { start, phonePage, newPhoneContext, gameStarted, run } from "./harness.mjs";

let env;
before(async () => { env = await start(); });
after(async () => { await env.close(); });

// The collector: every request kept (rows, compression, authorization) and answered with
// `collector.status`.
async function routeCollector(context, origin) {
  const collector = { status: 200, batches: [] };
  await context.route(`${origin}/settings.json`, (route) => route.fulfill({
    contentType: "application/json",
    body: JSON.stringify({ analytics_url: "http://tester@127.0.0.1:" + new URL(origin).port + "/collect?q=1",
                           analytics_key: "k3y" }),
  }));
  await context.route(`${origin}/collect**`, async (route) => {
    const request = route.request();
    const headers = await request.allHeaders();
    const gzip = headers["content-encoding"] === "gzip";
    const raw = request.postDataBuffer() || Buffer.alloc(0);
    const text = gzip ? zlib.gunzipSync(raw).toString() : raw.toString();
    const status = collector.status;
    collector.batches.push({
      gzip, status, url: request.url(), authorization: headers.authorization,
      rows: text.split("\n").filter((l) => l).map((l) => JSON.parse(l)),
    });
    await route.fulfill({ status, body: "" });
  });
  return collector;
}

// Runs the page's game on until `test()` holds (frames as the driver runs them, between which
// the browser answers fetches), for at most `seconds` of real time.
async function until(page, test, what, seconds = 30) {
  const end = Date.now() + seconds * 1000;
  while (!test()) {
    if (Date.now() > end) throw new Error("timed out waiting for " + what);
    await run(page, "frames 6");
    await new Promise((r) => setTimeout(r, 50));
  }
}

const key = (row) => `${row.install_id}/${row.seq}`;
const stored = (page, name) => page.evaluate((n) => JSON.parse(localStorage.getItem(n) || "[]"), name);

test("events reach the collector after Yes, wait while it fails, leave on pagehide and after a reload", async () => {
  const context = await newPhoneContext(env);
  const collector = await routeCollector(context, env.origin);
  const page = await phonePage(env, context);
  await page.goto(`${env.origin}/`);
  await gameStarted(page);

  // Before the answer: events are recorded, nothing is sent.
  await run(page, "frames 120");
  assert.equal(collector.batches.length, 0, "nothing before the data question is answered");
  assert.ok((await stored(page, "mergeboard.upload")).length > 0, "but the events wait in the queue");

  let r = await run(page, "click RequestDataUI.OnClickYes\nwait 1\nautoplay 1");
  assert.equal(r.code, 0, r.errors.join("\n"));
  await until(page, () => collector.batches.some((b) => b.status === 200), "the first batch");
  const first = collector.batches[0];
  assert.equal(first.gzip, true, "gzip through CompressionStream");
  assert.equal(first.authorization, "Basic " + Buffer.from("tester:k3y").toString("base64"));
  assert.ok(first.url.endsWith("/collect?q=1") && !first.url.includes("tester@"), first.url);
  const row = first.rows[0];
  assert.deepEqual(Object.keys(row), ["install_id", "seq", "session_id", "ts_ms", "app_version",
    "platform", "experiments", "sdk", "name", "params"]);
  assert.equal(row.platform, "web");
  assert.equal(row.name, "session_start");
  assert.equal(typeof row.params, "string", "params travel as JSON text");
  assert.deepEqual(JSON.parse(row.params), { first: 1 });

  // The collector fails: the batch stays queued in local storage.
  collector.status = 503;
  const before503 = collector.batches.length;
  r = await run(page, "autoplay 1");
  assert.equal(r.code, 0, r.errors.join("\n"));
  await until(page, () => collector.batches.length > before503 &&
    collector.batches.at(-1).status === 503 && collector.batches.at(-1).rows.length > 0, "a failing batch");
  const waiting = await stored(page, "mergeboard.upload");
  assert.ok(waiting.length > 0, "kept while the collector fails");

  // The page is hidden: the queue leaves at once (back-off or not), as a keepalive fetch.
  collector.status = 200;
  const beforeHide = collector.batches.length;
  await page.evaluate(() => window.dispatchEvent(new Event("pagehide")));
  await until(page, () => collector.batches.length > beforeHide, "the pagehide batch", 10);
  const hidden = collector.batches[beforeHide];
  assert.equal(hidden.gzip, false, "a keepalive body goes as it is");
  assert.ok(hidden.rows.length > 0);

  // Queued again while failing, then a reload: the next page sends what this one left.
  collector.status = 500;
  const beforeFail = collector.batches.length;
  r = await run(page, "autoplay 1");
  assert.equal(r.code, 0, r.errors.join("\n"));
  await until(page, () => collector.batches.length > beforeFail, "a failing batch before the reload");
  const left = (await stored(page, "mergeboard.upload")).map((t) => key(JSON.parse(t)));
  assert.ok(left.length > 0);
  collector.status = 200;
  const beforeReload = collector.batches.length;
  await page.reload();
  await gameStarted(page);
  const delivered = () => new Set(collector.batches.filter((b) => b.status === 200).flatMap((b) => b.rows.map(key)));
  await until(page, () => left.every((k) => delivered().has(k)), "the queue of the last page");
  assert.ok(collector.batches.slice(beforeReload).some((b) => b.status === 200));

  // Every event the page kept (with its envelope) reaches the collector by the next flush.
  r = await run(page, "frames 1900");  // past the 30 s flush
  assert.equal(r.code, 0, r.errors.join("\n"));
  const kept = (await stored(page, "mergeboard.events")).map((t) => JSON.parse(t));
  assert.ok(kept.some((e) => e.sdk === "attribution"), "the advertisement events are kept too");
  await until(page, () => kept.every((e) => delivered().has(key(e))), "every kept event");
  await context.close();
});
