// Serves the site offline after the first visit. tools/make_site.py writes
// the build's version and the page's own files into this copy; a new build
// is a new worker with a cache of its own, and the old cache goes.
//
// Everything of this site is served from the cache when it is there, else
// fetched and kept: the page, the program, and only the pictures of the
// resolution this phone uses (the page names them once it has them all).
// Requests to other sites (the version check) pass through untouched.
'use strict';

const VERSION = '@VERSION@';
const SHELL = ['@SHELL@'];
const CACHE = `tindrakel-${VERSION}`;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(SHELL)).then(() => self.skipWaiting()));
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
    // The page's address settings (?lang=, ?headless=) are the same page.
    const cached = await cache.match(request, { ignoreSearch: request.mode === 'navigate' });
    if (cached) return cached;
    const response = await fetch(request);
    if (response.ok && response.type === 'basic') cache.put(request, response.clone());
    return response;
  }));
});
