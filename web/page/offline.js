// Offline: the service worker (sw.js) keeps what this visit used. On a
// first visit the page fetched its files before the worker ran; it puts
// them into the worker's cache itself, so no file crosses the network twice.
import { offlineWanted } from './address.js';

const kept = [];

export function registerServiceWorker() {
  if (!offlineWanted) return;
  navigator.serviceWorker.register('sw.js').catch((error) => console.error(`No offline copy: ${error}`));
}

// A file fetched from the network for the worker's cache of this build
// (sw.js names it the same way); a file the worker served is there already.
export function keepFetched(url, response, version) {
  if (!offlineWanted || navigator.serviceWorker.controller || !response.ok) return;
  kept.push(caches.open(`tindrakel-${version}`)
    .then((cache) => cache.put(url, response))
    // A fetch given up (a picture set the game no longer shows) is not kept.
    .catch((error) => { if (error.name !== 'AbortError') console.error(`Cannot keep ${url} offline: ${error}`); }));
}

// What this visit used, for the service worker to keep: the page, the
// program and this resolution's pictures; the worker fetches only what
// the page has not put in its cache.
export async function offerToServiceWorker(urls, version) {
  if (!offlineWanted) return;
  await Promise.all(kept);
  const registration = await navigator.serviceWorker.ready;
  if (registration.active) registration.active.postMessage({ keep: urls, version });
}
