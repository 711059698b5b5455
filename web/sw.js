// Keeps one build of the game for playing without the network. The build script writes the
// build's id and its files in, each with its SHA-256 digest; a cache holds exactly one build,
// and only when every file of it arrived whole.
const BUILD = '__BALLAST_BUILD__';
const CACHE = 'ballast-' + BUILD;
const FILES = [__BALLAST_FILES__];
// How long a page load waits for the network before the kept page answers.
const PATIENCE_MS = 1500;

async function digestOf(buffer) {
  const hash = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return 'sha256-' + btoa(String.fromCharCode(...hash));
}

// Every file fetched and checked before any goes into the cache; on any failure the cache is
// not left half filled.
async function install() {
  const checked = [];
  for (const [file, digest] of FILES) {
    const response = await fetch(file, { cache: 'no-cache' });
    if (!response.ok) throw new Error(`${file}: ${response.status}`);
    const body = await response.arrayBuffer();
    if (await digestOf(body) !== digest) throw new Error(`${file} is not the build's copy`);
    // The body is decoded already: its coding and length no longer describe it.
    const headers = new Headers(response.headers);
    headers.delete('Content-Encoding');
    headers.delete('Content-Length');
    checked.push([file, new Response(body, { status: 200, headers })]);
  }
  try {
    const cache = await caches.open(CACHE);
    await Promise.all(checked.map(([file, response]) => cache.put(file, response)));
  } catch (error) {
    await caches.delete(CACHE);
    throw error;
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil(install().then(() => self.skipWaiting()));
});

// Older builds of the game go; caches of anything else on the site stay.
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('ballast-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page: from the network when it answers well and soon, so the next load takes a new
// build; the kept page when the network fails, answers an error or keeps it waiting.
async function page(request) {
  // Asked of both at once: the kept page is looked up while the network answers.
  const network = fetch(request);
  network.catch(() => {}); // a failure is met below, not reported as unhandled meanwhile
  const cached = await caches.open(CACHE).then((cache) => cache.match('ballast.html'));
  if (!cached) return network;
  let timer;
  const late = new Promise((resolve) => { timer = setTimeout(() => resolve(null), PATIENCE_MS); });
  const answer = await Promise.race([network.catch(() => null), late]);
  clearTimeout(timer);
  if (answer && (answer.ok || answer.type === 'opaqueredirect')) return answer;
  return cached;
}

// The build's files never change under their names, so the cache answers first.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(page(request));
    return;
  }
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(request).then((r) => r || fetch(request))));
});
