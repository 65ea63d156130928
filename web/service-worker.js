// Keeps a copy of the game so it starts offline after the first visit. Network first: online, a
// player always gets the build on the server (script, wasm and data stay of one build); offline,
// the last copy is used.
const CACHE = 'maskfall';
const SHELL = ['./', 'index.html', 'page.css', 'page.js', 'maskfall.js', 'maskfall.wasm', 'maskfall.data',
               'manifest.webmanifest', 'icons/maskfall-192.png', 'icons/maskfall-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(SHELL)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  // The game's clock reads the Date of a live answer: a stored copy would tell an old time.
  if (url.searchParams.has('clock')) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(CACHE).then((cache) => cache.put(request, copy));
        }
        return response;
      })
      .catch(() => caches.match(request, { ignoreSearch: true }).then((hit) => hit || Response.error())));
});
