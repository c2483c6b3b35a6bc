// The service worker: it keeps the whole site of one build, so that the
// game starts at once on a later visit and plays with no network at all.
// `site`, written above this by the build, names every file of the site with
// the SHA-256 of its bytes, and the build's version.
//
// - On the first visit it fetches every file, and keeps the site only when
//   each file is exactly the build's; otherwise it is not installed and the
//   page plays from the network, as it does where service workers are not
//   allowed.
// - A new build has a new worker, which the browser finds on the next visit:
//   it keeps the new site beside the old one, then takes over, so the visit
//   after that plays the new build. A page runs one build only: its files
//   are answered from its build's kept site, and files with a hash in their
//   name, of whichever build, from any kept one. The build before stays kept
//   until the next one comes, for a page of it that is still loading; older
//   ones are removed.
'use strict';

const scope = self.registration.scope;
const prefix = `kavrin ${scope} `; // cache names: several sites may share a host
const current = prefix + site.version;
const notes = prefix + 'notes';
const hashed = /\.[0-9a-f]{16}\.[^./]+$/;
const own = (name) => Object.prototype.hasOwnProperty.call(site.files, name);

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

// One file of the site into the cache, only if it is this build's.
async function keep(cache, name) {
  const url = new URL(name, scope);
  // A hashed name cannot be stale in the browser's own cache; any other
  // file is asked for anew.
  const response = await fetch(url, { cache: hashed.test(name) ? 'default' : 'no-cache' });
  if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
  const body = await response.clone().arrayBuffer();
  if (hex(await crypto.subtle.digest('SHA-256', body)) !== site.files[name]) {
    throw new Error(`${name} is not the one of build ${site.version}`);
  }
  // Kept as it came, so that the browser can keep compiled code beside it;
  // a redirected answer cannot stand for a page, so a copy is kept instead,
  // of the bytes as they are now (no longer compressed).
  let kept = response;
  if (response.redirected) {
    const headers = new Headers(response.headers);
    for (const header of ['content-encoding', 'content-length']) headers.delete(header);
    kept = new Response(body, { headers });
  }
  await cache.put(url, kept);
}

self.addEventListener('install', (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(current);
      try {
        await Promise.all(Object.keys(site.files).map((name) => keep(cache, name)));
      } catch (error) {
        await caches.delete(current);
        throw error;
      }
      await self.skipWaiting();
    })(),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      const book = await caches.open(notes);
      const noted = await book.match('active');
      const before = noted ? await noted.text() : '';
      await book.put('active', new Response(current));
      for (const name of await caches.keys()) {
        if (name.startsWith(prefix) && name !== current && name !== notes && name !== before) await caches.delete(name);
      }
    })(),
  );
});

async function fromCache(cacheName, name, request) {
  const url = new URL(name, scope).href;
  const hit = cacheName ? await (await caches.open(cacheName)).match(url) : await caches.match(url);
  return hit || fetch(request);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || !request.url.startsWith(scope)) return;
  const url = new URL(request.url);
  let name = (url.origin + url.pathname).slice(scope.length);
  if (name === '' || name === 'index.html') name = './';
  if (own(name)) {
    event.respondWith(fromCache(current, name, request));
  } else if (hashed.test(name)) {
    event.respondWith(fromCache(null, name, request));
  }
  // anything else the browser fetches as it would without a worker
});
