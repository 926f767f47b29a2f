// Serves the site offline after the first visit. tools/make_site.py writes
// the build's version and the page's own files into this copy; a new build
// is a new worker with a cache of its own, and the old cache goes.
//
// Everything of this site is served from the cache when it is there, else
// fetched and kept: the page, the program, and only the pictures of the
// resolution this phone uses (the page puts in what it fetched before this
// worker ran, then names what it used). Requests to other sites (the
// version check) pass through untouched.
'use strict';

const VERSION = '@VERSION@';
const SHELL = ['@SHELL@'];
const CACHE = `tindrakel-${VERSION}`;

// The page as its tab opened it (./ with its address settings): the
// browser has that copy already and only checks it, where ./ on its own
// would be a second download of the page.
async function keepPage(cache) {
  const tabs = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
  const response = await fetch(tabs.length ? tabs[0].url : './');
  if (!response.ok) throw new Error(`the page: HTTP status ${response.status}`);
  await cache.put('./', response);
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => Promise.all([keepPage(cache), cache.addAll(SHELL.filter((url) => url !== './'))]))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((key) => key.startsWith('tindrakel-') && key !== CACHE)
      .map((key) => caches.delete(key))))
    .then(() => self.clients.claim()));
});

self.addEventListener('message', (event) => {
  const keep = event.data && event.data.keep;
  if (!Array.isArray(keep)) return;
  event.waitUntil(caches.open(CACHE).then((cache) => Promise.all(keep.map((url) =>
    cache.match(url).then((found) => found || cache.add(url)).catch(() => {})))));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    // Every address of the page (./, index.html, ?lang=, ?headless=) is the same page.
    const cached = await cache.match(request.mode === 'navigate' ? './' : request);
    if (cached) return cached;
    const response = await fetch(request);
    if (response.ok && response.type === 'basic') cache.put(request, response.clone());
    return response;
  }));
});
