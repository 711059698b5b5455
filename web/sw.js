// Keeps one build of the game for playing without the network. The build script writes the
// build's id and its files in; a cache holds exactly one build.
const BUILD = '__BALLAST_BUILD__';
const CACHE = 'ballast-' + BUILD;
const FILES = [__BALLAST_FILES__];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

// Older builds of the game go; caches of anything else on the site stay.
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('ballast-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page itself comes from the network while there is one, so the next load takes a new
// build; the build's files never change under their names, so the cache answers first.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request).catch(() =>
      caches.open(CACHE).then((cache) => cache.match('ballast.html')).then((r) => r || Response.error())));
    return;
  }
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(request).then((r) => r || fetch(request))));
});
