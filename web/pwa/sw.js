// The page's service worker: every file of one build kept in one cache named after the build, so
// that a visit after the first needs no network at all, and a new build replaces the old one
// whole (web/pwa/finish.py fills in the version and the files).
//
// The page registers it once the game has drawn its first frame, so that the first visit's own
// downloads come first. Installing stores every file (asked afresh from the server, so that a
// stale copy in the browser's HTTP cache is never stored under the new version); once all are
// in, the worker takes over at once and removes the caches of earlier builds. A browser checks
// sw.js at each visit: a new build's file differs, and its worker installs in the background; the
// visit after that is the new build. (The page asks for its files under the version, so an old
// page never gets a new build's half.)
'use strict';

const VERSION = '@VERSION@';
const FILES = ['@FILES@'];
const PREFIX = 'sortline-';
const CACHE = PREFIX + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(CACHE);
      await cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' })));
      await self.skipWaiting();
    })(),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys()) if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
      await self.clients.claim();
    })(),
  );
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    (async () => {
      const cache = await caches.open(CACHE);
      // The page itself, whatever its address asks (a renderer, a log), is this build's page.
      const page = request.mode === 'navigate' && /\/(index\.html)?$/.test(new URL(request.url).pathname);
      const hit = page ? await cache.match('index.html') : await cache.match(request);
      return hit || fetch(request);
    })(),
  );
});
