// The bare page's service worker: it keeps the page and answers it from its
// cache, as the game's worker answers the game's files, so that the two
// second visits compare like with like.
'use strict';

self.addEventListener('install', (event) => {
  // Both pages, and the module the WebAssembly page fetches.
  const files = ['bare.html', 'wasm.html', 'floor.wasm'];
  event.waitUntil(caches.open('bare').then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});
self.addEventListener('fetch', (event) => {
  event.respondWith(caches.open('bare').then((cache) => cache.match(event.request)).then((hit) => hit || fetch(event.request)));
});
