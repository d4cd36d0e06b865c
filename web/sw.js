// The page's service worker: after one visit the game starts and plays with no network.
// One cache per build holds that build's files, named by their content's hash, and the page
// that names them; a new build's worker fills its own cache whole before it takes over, so a
// page never starts a new script with an old wasm. web/package.mjs writes the build's id and
// its file list in.
//   hashed files: cache first     index.html, settings.json: network first, the cache offline
//   anything else (the remote configuration, ads): not touched, always the network's
"use strict";
const build = "dev";
const precache = /*precache*/[];
const cacheName = "mergeboard-" + build;
const scope = new URL("./", self.location).href;
const pageUrl = scope + "index.html";
const settingsUrl = scope + "settings.json";
const hashedUrls = new Set(precache.map((name) => scope + name));
// A page slower than this on a bad network is taken from the cache instead.
const networkPatienceMs = 4000;

// A page belongs to this build when it carries the build's id: one fetched while a newer build
// was being deployed must not be cached beside this build's files.
async function pageOfThisBuild(response) {
  if (!response.ok) return false;
  const text = await response.clone().text();
  return text.includes(`<meta name="mergeboard-build" content="${build}">`);
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    // Mid-deployment (this worker up before its page) the install fails and is tried again at a
    // later visit; the worker in control goes on with its own build meanwhile.
    const page = await fetch(pageUrl, { cache: "reload" });
    if (!(await pageOfThisBuild(page))) throw new Error("the server's page is of another build");
    const cache = await caches.open(cacheName);
    await cache.addAll([...hashedUrls]);
    await cache.put(pageUrl, page);
    const settings = await fetch(settingsUrl, { cache: "reload" }).catch(() => null);
    if (settings && settings.ok) await cache.put(settingsUrl, settings);
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("mergeboard-") && name !== cacheName) await caches.delete(name);
    await self.clients.claim();
  })());
});

function withPatience(promise) {
  return Promise.race([promise, new Promise((resolve) => setTimeout(() => resolve(null), networkPatienceMs))]);
}

async function networkFirst(request, key, keep) {
  const cache = await caches.open(cacheName);
  try {
    const response = await withPatience(fetch(request, { cache: "no-cache" }));
    if (response) {
      if (await keep(response)) await cache.put(key, response.clone());
      return response;
    }
  } catch (e) {
    // No network: the cache answers below.
  }
  return (await cache.match(key)) || Response.error();
}

async function cacheFirst(request) {
  const cache = await caches.open(cacheName);
  const hit = await cache.match(request.url);
  if (hit) return hit;
  const response = await fetch(request);
  if (response.ok) await cache.put(request.url, response.clone());
  return response;
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  const bare = url.origin + url.pathname;
  if (request.mode === "navigate" && (bare === scope || bare === pageUrl)) {
    event.respondWith(networkFirst(request, pageUrl, pageOfThisBuild));
  } else if (bare === settingsUrl) {
    event.respondWith(networkFirst(request, settingsUrl, async (r) => r.ok));
  } else if (hashedUrls.has(bare)) {
    event.respondWith(cacheFirst(request));
  }
});
