// Offline: the service worker (sw.js) keeps what this visit used.
import { offlineWanted } from './address.js';
import { filesUsed, manifest } from './loader.js';

export function registerServiceWorker() {
  if (!offlineWanted) return;
  navigator.serviceWorker.register('sw.js').catch((error) => console.error(`No offline copy: ${error}`));
}

// What this visit used, for the service worker to keep: the page, the
// program and this resolution's pictures (a first visit may have fetched
// them before the worker was running).
export function offerToServiceWorker() {
  if (!offlineWanted) return;
  const urls = filesUsed();
  navigator.serviceWorker.ready.then((registration) => {
    if (registration.active) registration.active.postMessage({ keep: urls, version: manifest.version });
  });
}
