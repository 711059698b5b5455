// The page as a phone's web app: installable, playable without the network, small on the
// wire, quiet in the console, timed by the real clock, paused while held sideways.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import net from 'node:net';
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, truncateSync, utimesSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchChromium, bounded } from './lib/chromium.mjs';
import { startServer, root } from './lib/server.mjs';
import { evaluateIn, sleep, until } from './lib/page.mjs';

const PHONE = { width: 375, height: 667, deviceScaleFactor: 2, mobile: true };
const SIDEWAYS = { width: 667, height: 375, deviceScaleFactor: 2, mobile: true };
const build = existsSync(join(root, 'build-web', 'ballast.build'))
  ? readFileSync(join(root, 'build-web', 'ballast.build'), 'utf8').trim() : '';

let server, browser, cdp;
const consoleLines = []; // [type, text] of the page's console

const evaluate = (expression) => evaluateIn(cdp, expression);
const state = async () => JSON.parse(await evaluate('Module.UTF8ToString(Module._ballast_state_json())'));
const hasSend = () => evaluate("typeof Module._ballast_send === 'function'");

const frames = async (n) => { const f = (await state()).frame; await until(`${n} frames`, async () => (await state()).frame >= f + n); };

// Loads the page and waits for the game's first frame; its time in ms from the start of loading.
async function open(url) {
  await cdp.Page.navigate({ url });
  await bounded(cdp.Page.loadEventFired(), 20000, 'loading the page');
  return until('the first frame', async () => {
    const [ms, err] = JSON.parse(await evaluate('JSON.stringify([window.ballastFirstFrameMs ?? null, window.ballastError ?? null])'));
    if (err) throw new Error(`the page says: ${err}`);
    return ms;
  }, 20000);
}

// A tap at a point of the page (CSS pixels).
async function tap(x, y) {
  const point = [{ x, y, id: 0, radiusX: 1, radiusY: 1, force: 1 }];
  await cdp.Input.dispatchTouchEvent({ type: 'touchStart', touchPoints: point });
  await frames(3);
  await cdp.Input.dispatchTouchEvent({ type: 'touchEnd', touchPoints: [] });
  await frames(3);
}

// From the title into the stage, its start panel dismissed.
async function startStage(query = '?seed=1') {
  await open(`${server.url}/ballast.html${query}`);
  await until('the title', async () => (await state()).frame > 30);
  for (let i = 0; i < 2; i++) {
    await tap(PHONE.width / 2, PHONE.height / 2);
    await until('the stage', async () => { const s = await state(); return s.scene === 'Stage02' && s.stage?.blocks.length > 1; });
    await frames(10);
  }
}

// Forgets the site: caches, service workers and storage, as for a first visit.
async function forgetSite() {
  await cdp.Network.clearBrowserCache();
  await cdp.Storage.clearDataForOrigin({ origin: server.url, storageTypes: 'all' });
}

before(async () => {
  assert.ok(build, 'build-web/ballast.build exists (./scripts/build-web.sh)');
  server = await startServer();
  browser = await launchChromium();
  cdp = browser.client;
  await Promise.all([cdp.Page.enable(), cdp.Runtime.enable(), cdp.Network.enable()]);
  cdp.Runtime.consoleAPICalled((e) => consoleLines.push([e.type, e.args.map((a) => a.value ?? a.description).join(' ')]));
  await cdp.Emulation.setDeviceMetricsOverride(PHONE);
  await cdp.Emulation.setTouchEmulationEnabled({ enabled: true, maxTouchPoints: 5 });
});

after(async () => {
  try { await cdp?.close(); } catch { /* the browser goes anyway */ }
  browser?.stop();
  server?.stop();
});

test('installable: manifest, icons, favicon and a service worker; Chromium finds nothing missing', async () => {
  await forgetSite();
  await open(`${server.url}/ballast.html`);
  await bounded(evaluate('navigator.serviceWorker.ready.then(() => true)'), 15000, 'the service worker');
  const { installabilityErrors } = await cdp.Page.getInstallabilityErrors();
  assert.deepEqual(installabilityErrors, []);
  const manifest = await evaluate("fetch('ballast.webmanifest').then((r) => r.json())");
  assert.equal(manifest.display, 'standalone');
  assert.equal(manifest.orientation, 'portrait');
  assert.deepEqual(manifest.icons.map((i) => `${i.sizes} ${i.purpose}`), ['192x192 any', '512x512 any', '192x192 maskable', '512x512 maskable']);
  const icons = await evaluate(`Promise.all(['icon-192.png', 'icon-512.png', 'icon-maskable-192.png', 'icon-maskable-512.png', 'favicon.ico'].map((n) =>
    fetch(n).then((r) => r.ok && r.blob()).then((b) => b && createImageBitmap(b)).then((i) => i && [i.width, i.height]).catch((e) => String(e))))`);
  assert.deepEqual(icons, [[192, 192], [512, 512], [192, 192], [512, 512], [48, 48]]);
});

test('a first load is compressed and small; the page\'s first frame is timed', async (t) => {
  const loads = [];
  for (let i = 0; i < 5; i++) {
    await forgetSite();
    const sizes = new Map(), encodings = new Map();
    const onResponse = (e) => encodings.set(e.requestId, [e.response.url, e.response.headers['content-encoding'] ?? e.response.headers['Content-Encoding'] ?? '']);
    const onFinished = (e) => sizes.set(e.requestId, e.encodedDataLength);
    const off = [cdp.Network.responseReceived(onResponse), cdp.Network.loadingFinished(onFinished)];
    const firstFrame = await open(`${server.url}/ballast.html`);
    await sleep(300); // the last events arrive
    off.forEach((f) => f());
    const bytes = [...sizes.values()].reduce((a, b) => a + b, 0);
    loads.push({ firstFrame, bytes });
    if (i === 0) {
      for (const [id, [url, coding]] of encodings)
        if (/ballast\.(js|wasm|data)\?v=/.test(url)) assert.match(coding, /^(br|gzip)$/, `${url} arrives compressed`);
      t.diagnostic(`first load: ${[...encodings].map(([id, [url, c]]) => `${url.replace(server.url + '/', '')} ${sizes.get(id)} B ${c}`).join(', ')}`);
    }
  }
  const median = (xs) => [...xs].sort((a, b) => a - b)[2];
  t.diagnostic(`transferred ${(median(loads.map((l) => l.bytes)) / 1e6).toFixed(3)} MB; first frame ${loads.map((l) => l.firstFrame.toFixed(0)).join(', ')} ms, median ${median(loads.map((l) => l.firstFrame)).toFixed(0)} ms`);
  assert.ok(loads.every((l) => l.bytes < 1.5e6), `under 1.5 MB each: ${loads.map((l) => l.bytes)}`);
});

test('offline: after one load the page starts without the network and a touch starts the stage', async () => {
  const own = await startServer(); // stopped below: the network is really gone
  try {
    await cdp.Page.navigate({ url: 'about:blank' });
    await forgetSite();
    await cdp.Storage.clearDataForOrigin({ origin: own.url, storageTypes: 'all' });
    // A cache of an older build goes when the worker takes over; another of the site stays.
    await cdp.Page.navigate({ url: `${own.url}/ballast.webmanifest` });
    await bounded(cdp.Page.loadEventFired(), 10000, 'loading the manifest');
    await evaluate("Promise.all([caches.open('ballast-0000000000000000'), caches.open('notes')]).then(() => true)");
    await open(`${own.url}/ballast.html`);
    await bounded(evaluate('navigator.serviceWorker.ready.then(() => true)'), 15000, 'the service worker');
    await open(`${own.url}/ballast.html`); // now under the worker
    assert.ok(await evaluate('!!navigator.serviceWorker.controller'), 'the worker answers the page');
    assert.deepEqual((await evaluate('caches.keys()')).sort(), [`ballast-${build}`, 'notes']);
  } finally {
    own.stop();
  }
  await sleep(200);
  await cdp.Network.emulateNetworkConditions({ offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  try {
    const saved = server;
    server = own; // startStage opens this origin
    try {
      await startStage('');
    } finally {
      server = saved;
    }
    assert.equal((await state()).scene, 'Stage02');
  } finally {
    await cdp.Network.emulateNetworkConditions({ offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  }
});

// A copy of the built page (and its compressed copies) in a folder of its own.
function copyOfBuild() {
  const folder = mkdtempSync(join(tmpdir(), 'ballast-web-copy-'));
  for (const name of readdirSync(join(root, 'build-web')))
    if (/^(ballast\.(html|js|wasm|data|webmanifest|build)|sw\.js|favicon\.ico|icon-(maskable-)?\d+\.png)(\.gz|\.br)?$/.test(name)) copyFileSync(join(root, 'build-web', name), join(folder, name));
  return folder;
}

// Listens on `port` of 127.0.0.1 until stopped: `answer` null accepts and never answers.
function listenOn(port, answer) {
  const sockets = new Set();
  const s = answer ? http.createServer(answer) : net.createServer((c) => { c.on('error', () => {}); });
  s.on('connection', (c) => { sockets.add(c); c.on('close', () => sockets.delete(c)); });
  return new Promise((resolve, reject) => {
    s.on('error', reject);
    s.listen(port, '127.0.0.1', () => resolve(() => { for (const c of sockets) c.destroy(); s.close(); }));
  });
}

test('a bad network: the installed page starts from its cache within 3 s when the server hangs or answers an error', async (t) => {
  const folder = copyOfBuild();
  const own = await startServer(folder);
  const port = Number(new URL(own.url).port);
  let stop = () => {};
  try {
    await cdp.Page.navigate({ url: 'about:blank' });
    await cdp.Storage.clearDataForOrigin({ origin: own.url, storageTypes: 'all' });
    await open(`${own.url}/ballast.html`);
    await bounded(evaluate('navigator.serviceWorker.ready.then(() => true)'), 15000, 'the service worker');
    own.stop();
    await sleep(300);
    const cases = [
      ['accepts and never answers', null],
      ['answers 404', (req, res) => { res.writeHead(404, { 'Content-Type': 'text/plain' }); res.end('Not found\n'); }],
      ['answers 503', (req, res) => { res.writeHead(503, { 'Content-Type': 'text/plain' }); res.end('Busy\n'); }],
    ];
    for (const [what, answer] of cases) {
      stop = await listenOn(port, answer);
      await cdp.Page.navigate({ url: 'about:blank' });
      const start = Date.now();
      await open(`${own.url}/ballast.html`);
      const took = Date.now() - start;
      t.diagnostic(`${what}: the game's first frame after ${took} ms`);
      assert.ok(took < 3000, `${what}: started after ${took} ms`);
      assert.equal(await evaluate("document.querySelector('meta[name=\"ballast-build\"]').content"), build);
      stop();
      stop = () => {};
    }
  } finally {
    stop();
    own.stop();
    rmSync(folder, { recursive: true, force: true });
  }
});

test('a half-written build: empty and stale compressed copies are not sent, and a file unlike its digest keeps the worker from caching', async () => {
  const folder = copyOfBuild();
  let own;
  try {
    // As while packaging: the brotli copy still empty, the gzip copy of an older build.
    truncateSync(join(folder, 'ballast.wasm.br'), 0);
    utimesSync(join(folder, 'ballast.data.gz'), new Date(2000, 0, 1), new Date(2000, 0, 1));
    // A file that is not the build's own: the worker must not keep the build.
    const icon = join(folder, 'icon-512.png');
    writeFileSync(icon, Buffer.concat([readFileSync(icon), Buffer.from('changed')]));
    own = await startServer(folder);
    const get = (path, headers) => new Promise((resolve, reject) => {
      http.get(own.url + path, { headers }, (r) => { let n = 0; r.on('data', (d) => { n += d.length; }); r.on('end', () => resolve([r, n])); }).on('error', reject);
    });
    const [wasm, wasmBytes] = await get(`/ballast.wasm?v=${build}`, { 'Accept-Encoding': 'br, gzip' });
    assert.equal(wasm.headers['content-encoding'], 'gzip', 'the empty brotli copy is passed over');
    assert.ok(wasmBytes > 1000);
    const [data] = await get(`/ballast.data?v=${build}`, { 'Accept-Encoding': 'gzip' });
    assert.equal(data.headers['content-encoding'], undefined, 'the older gzip copy is passed over');

    await cdp.Page.navigate({ url: 'about:blank' });
    await cdp.Storage.clearDataForOrigin({ origin: own.url, storageTypes: 'all' });
    await open(`${own.url}/ballast.html`); // the page itself plays
    await sleep(3000); // the worker's install runs and fails
    const kept = (await evaluate('caches.keys()')).filter((n) => n.startsWith('ballast-'));
    assert.deepEqual(kept, [], 'no half-filled cache');
    assert.equal(await evaluate('navigator.serviceWorker.getRegistration().then((r) => !!r?.active)'), false);
  } finally {
    own?.stop();
    rmSync(folder, { recursive: true, force: true });
  }
});

test('a new build is taken on the next load, and the old one\'s cache goes', async () => {
  // A copy of the page whose build changes under the browser.
  const folder = mkdtempSync(join(tmpdir(), 'ballast-web-build-'));
  let own;
  try {
    for (const name of readdirSync(join(root, 'build-web')))
      if (/^(ballast\.(html|js|wasm|data|webmanifest|build)|sw\.js|favicon\.ico|icon-(maskable-)?\d+\.png)$/.test(name)) copyFileSync(join(root, 'build-web', name), join(folder, name));
    own = await startServer(folder);
    await cdp.Page.navigate({ url: 'about:blank' });
    await cdp.Storage.clearDataForOrigin({ origin: own.url, storageTypes: 'all' });
    const buildOf = () => evaluate("document.querySelector('meta[name=\"ballast-build\"]').content");
    await open(`${own.url}/ballast.html`);
    await bounded(evaluate('navigator.serviceWorker.ready.then(() => true)'), 15000, 'the service worker');
    // Ready holds while the worker is still activating, and the page is its once it has claimed
    // it: the next load comes after both, as a player's would.
    await until('the worker to answer the page', () => evaluate("navigator.serviceWorker.controller?.state === 'activated'"), 15000);
    const old = await buildOf();
    assert.equal(old, build);

    const page = join(folder, 'ballast.html');
    writeFileSync(page, readFileSync(page, 'utf8').replace('</body>', '<!-- another build -->\n</body>'));
    execFileSync('python3', [join(root, 'web', 'package_page.py'), folder, folder], { stdio: 'ignore' });
    const next = readFileSync(join(folder, 'ballast.build'), 'utf8').trim();
    assert.notEqual(next, old);
    await open(`${own.url}/ballast.html`);
    assert.equal(await buildOf(), next, 'the next load is the new build');
    // The new page registers its worker once its first frame is up; that worker fetches and
    // checks every file before it takes over and drops the old cache. Chromium lets it take
    // over only once the old worker has nothing in hand for the pages it answers, and now and
    // then the new page keeps it so until the page goes: the load after that one, at the latest.
    const caches = () => evaluate('caches.keys()');
    const takenOver = async () => JSON.stringify(await caches()) === JSON.stringify([`ballast-${next}`]);
    try {
      await until('the new worker to take over', takenOver, 10000).catch(async () => {
        await open(`${own.url}/ballast.html`);
        await until('the new worker to take over on the load after', takenOver, 20000);
      });
      assert.equal(await buildOf(), next);
    } catch (e) {
      const worker = await evaluate('navigator.serviceWorker.getRegistration().then((r) => JSON.stringify([r?.active && `${r.active.scriptURL} ${r.active.state}`, r?.installing?.scriptURL, r?.waiting?.scriptURL]))');
      throw new Error(`${e.message}: caches ${JSON.stringify(await caches())}, workers (active and its state, installing, waiting) ${worker}`);
    }
  } finally {
    own?.stop();
    rmSync(folder, { recursive: true, force: true });
  }
});

test('the server sends compressed copies to browsers that take them, and only the page\'s files', async () => {
  const get = (path, headers = {}) => new Promise((resolve, reject) => {
    http.get(server.url + '/', { path, headers }, (r) => { r.resume(); r.on('end', () => resolve(r)); }).on('error', reject);
  });
  const cases = [
    // path, Accept-Encoding, status, Content-Encoding, type, caching
    [`/ballast.wasm?v=${build}`, 'gzip, deflate, br', 200, 'br', 'application/wasm', /immutable/],
    [`/ballast.wasm?v=${build}`, 'gzip', 200, 'gzip', 'application/wasm', /immutable/],
    [`/ballast.data?v=${build}`, 'br;q=0, gzip', 200, 'gzip', 'application/octet-stream', /immutable/],
    [`/ballast.js?v=${build}`, '', 200, undefined, 'text/javascript', /immutable/],
    ['/ballast.js?v=0123456789abcdef', 'gzip', 200, 'gzip', 'text/javascript', /^no-cache$/], // not this build's
    ['/ballast.html', 'gzip', 200, 'gzip', 'text/html', /^no-cache$/],
    ['/sw.js', 'gzip', 200, 'gzip', 'text/javascript', /^no-cache$/],
    ['/ballast.webmanifest', '', 200, undefined, 'application/manifest+json', /^no-cache$/],
    ['/favicon.ico', '', 200, undefined, 'image/x-icon', /^no-cache$/],
    ['/CMakeCache.txt', '', 404],
    ['/compile_commands.json', '', 404],
    ['/deps/prefix/include/SDL2/SDL.h', '', 404],
    ['/ballast.wasm.gz', 'gzip', 404],
    ['/ballast.build', '', 404],
    ['/web_libs_check.js', '', 404],
  ];
  for (const [path, accept, status, coding, type, caching] of cases) {
    const r = await get(path, { 'Accept-Encoding': accept });
    assert.equal(r.statusCode, status, path);
    if (status !== 200) continue;
    assert.equal(r.headers['content-encoding'], coding, `${path} for "${accept}"`);
    assert.ok(r.headers['content-type'].startsWith(type), `${path}: ${r.headers['content-type']}`);
    assert.match(r.headers['cache-control'], caching, path);
    assert.equal(r.headers.vary, 'Accept-Encoding');
  }
  const page = await get('/ballast.html');
  assert.equal((await get('/ballast.html', { 'If-None-Match': page.headers.etag })).statusCode, 304, 'the page revalidates');
  assert.equal((await get('/?seed=3')).headers.location, '/ballast.html?seed=3');
});

// The page's own calls into the game (the sideways pause) go through ballast_send.
async function needsSend() {
  assert.ok(await hasSend(), 'the page exports ballast_send (web/WebMain.cpp)');
}

// An object of the game's screen: whether it is shown, and a tap on it. Its position is in
// the 750 x 1334 screen's points (origin bottom-left), the upright phone's device pixels.
const objectNamed = async (name) => (await state()).objects.find((o) => o.name === name);
async function tapObject(name) {
  const o = await objectNamed(name);
  assert.ok(o?.active, `${name} is shown`);
  await tap(o.pos[0] / PHONE.deviceScaleFactor, (1334 - o.pos[1]) / PHONE.deviceScaleFactor);
}

test('a quiet console: a drag prints no information lines without ?debug, and does with it; warnings always', async () => {
  for (const [query, quiet] of [['?seed=1', true], ['?seed=1&debug', false]]) {
    await startStage(query);
    await needsSend();
    const s = await state();
    const [rx, ry] = s.stage.blocks[0].pos;
    const at = JSON.parse(await evaluate(`Module.UTF8ToString(Module._ballast_world_to_page(${rx + 0.5}, ${ry + 0.5}))`));
    consoleLines.length = 0;
    const logged = s.log.length;
    await cdp.Input.dispatchTouchEvent({ type: 'touchStart', touchPoints: [{ x: at[0], y: at[1], id: 0 }] });
    for (let i = 1; i <= 10; i++) {
      await cdp.Input.dispatchTouchEvent({ type: 'touchMove', touchPoints: [{ x: at[0], y: at[1] - 8 * i, id: 0 }] });
      await frames(1);
    }
    await cdp.Input.dispatchTouchEvent({ type: 'touchEnd', touchPoints: [] });
    await frames(5);
    // The drag's information lines, as the game logged them, and those of them in the console.
    const lines = (await state()).log.slice(logged).filter((l) => l.level === 'info').map((l) => l.text);
    assert.ok(lines.length > 0, 'the drag logged information lines');
    const shown = consoleLines.filter(([, text]) => lines.some((line) => text.includes(line)));
    if (quiet) assert.deepEqual(shown.slice(0, 3), [], `no information lines in the console (${shown.length} there)`);
    else assert.ok(shown.length > 0, 'with ?debug the information lines are in the console');
    // A warning is in the console either way: a call no object of the stage answers.
    await evaluate("Module.ccall('ballast_send', null, ['string', 'string'], ['*', 'NoSuchCall'])");
    await frames(3);
    const warning = "no active object '*' exposes 'NoSuchCall'";
    assert.ok((await state()).log.some((l) => l.level === 'warning' && l.text.includes(warning)), 'the game logged the warning');
    assert.ok(consoleLines.some(([, text]) => text.includes(warning)), `the warning is in the console (${query})`);
  }
});

test('the stage clock follows the real time at a low frame rate', async (t) => {
  await startStage();
  await needsSend();
  // About 12 frames a second: counted as 60 a second, 40 s would be 8 s of the minute.
  await evaluate(`window.ballastRaf = window.requestAnimationFrame;
    window.requestAnimationFrame = (cb) => setTimeout(() => window.ballastRaf(cb), 80); true`);
  const began = Date.now();
  await sleep(40000);
  await evaluate('window.requestAnimationFrame = window.ballastRaf; true');
  t.diagnostic(`${((Date.now() - began) / 1000).toFixed(1)} s at a low frame rate; the clock shows ${(await state()).texts.ProgressText}`);
  // Both blocks onto the board: the stage ends and scores the time left.
  for (const [entry, x] of [[0, 2], [1, 7]]) {
    let s = await state();
    const [rx, ry] = s.stage.blocks[entry].pos;
    const page = async (wx, wy) => JSON.parse(await evaluate(`Module.UTF8ToString(Module._ballast_world_to_page(${wx}, ${wy}))`));
    const from = await page(rx + 0.5, ry + 0.5), to = await page(x + 0.5, 6.5);
    await cdp.Input.dispatchTouchEvent({ type: 'touchStart', touchPoints: [{ x: from[0], y: from[1], id: 0 }] });
    await frames(2);
    await cdp.Input.dispatchTouchEvent({ type: 'touchMove', touchPoints: [{ x: to[0], y: from[1], id: 0 }] });
    await frames(2);
    await cdp.Input.dispatchTouchEvent({ type: 'touchMove', touchPoints: [{ x: to[0], y: to[1], id: 0 }] });
    await frames(3);
    await cdp.Input.dispatchTouchEvent({ type: 'touchEnd', touchPoints: [] });
    await until(`block ${entry} to rest`, async () => { s = await state(); return s.stage.blocks[entry].stoping; });
  }
  const s = await until('the time bonus', async () => { const st = await state(); return st.params?.CLEAR_TIME_PERS !== undefined && st; }, 15000);
  // About 35% of the minute is left (a 50 bonus); by frames it would be nearly 90% (80).
  assert.equal(Number(s.params.CLEAR_TIME_PERS), 50, `params: ${JSON.stringify(s.params)}`);
});

test('held sideways the stage pauses beside the notice, upright again it can go on', async () => {
  await startStage();
  await needsSend();
  const clock = async () => (await state()).texts.ProgressText;
  await cdp.Emulation.setDeviceMetricsOverride(SIDEWAYS);
  try {
    await until('the sideways canvas', async () => (await evaluate('Module.canvas.height')) === SIDEWAYS.height * 2);
    await frames(3);
    const [canvas, notice] = JSON.parse(await evaluate(`JSON.stringify([Module.canvas, document.getElementById('turn')]
      .map((e) => { const r = e.getBoundingClientRect(); return [r.left, r.right, r.top, r.bottom]; }))`));
    assert.ok(canvas[1] - canvas[0] > 200 && canvas[3] - canvas[2] === SIDEWAYS.height, `the game is fitted to the height: ${canvas}`);
    assert.ok(notice[0] >= canvas[1], `the notice stands beside the game (${notice}), not over it (${canvas})`);
    assert.match((await state()).texts.PauseReasonText ?? '', /turn/i, 'the pause panel gives the turn-the-phone reason');
    assert.equal((await objectNamed('ResumeButton'))?.active, false, 'and no RESUME while sideways');
    const at = await clock();
    await sleep(1500);
    assert.equal(await clock(), at, 'no game time passes while sideways');
  } finally {
    await cdp.Emulation.setDeviceMetricsOverride(PHONE);
  }
  await until('the upright canvas', async () => (await evaluate('Module.canvas.width')) === PHONE.width * 2);
  await until('RESUME upright', async () => (await objectNamed('ResumeButton'))?.active);
  assert.equal((await state()).texts.PauseReasonText, 'PAUSED', 'upright, the panel is the plain pause');
  await tapObject('ResumeButton');
  assert.equal((await state()).texts.PauseReasonText, undefined, 'RESUME closes the panel');
  const at = await clock();
  await sleep(1500);
  assert.notEqual(await clock(), at, 'resumed upright, game time runs again');
});

test('the speaker and pause buttons answer a finger', async () => {
  await startStage();
  await needsSend();
  // The buttons sit at the top left of the 750-point-wide screen: the speaker at x 55, the
  // pause button at x 150, level with world row 18.45.
  const [, rowY] = JSON.parse(await evaluate('Module.UTF8ToString(Module._ballast_world_to_page(0, 18.45))'));
  // The speaker shows the sound's state: its icon changes with each tap, and back.
  const icon = async () => {
    const { data } = await cdp.Page.captureScreenshot({ format: 'png', clip: { x: 55 / 2 - 15, y: rowY - 15, width: 30, height: 30, scale: 1 } });
    return data;
  };
  const buttonSounds = async () => (await state()).sounds.filter((r) => r.effect === 'button').length;
  const [on, sounds] = [await icon(), await buttonSounds()];
  await tap(55 / 2, rowY);
  const off = await icon();
  assert.notEqual(off, on, 'the speaker shows the sound off');
  await tap(55 / 2, rowY);
  assert.equal(await icon(), on, 'and on again');
  assert.equal(await buttonSounds(), sounds + 2, 'each tap is a button press');

  const clock = async () => (await state()).texts.ProgressText;
  await tap(150 / 2, rowY);
  assert.ok((await state()).texts.PauseReasonText, 'the pause panel is open');
  const at = await clock();
  await sleep(1500);
  assert.equal(await clock(), at, 'no game time passes while paused');
  await tapObject('ResumeButton');
  await frames(2);
  assert.equal((await state()).texts.PauseReasonText, undefined, 'RESUME closes the panel');
  await sleep(1500);
  assert.notEqual(await clock(), at, 'and game time runs again');
});

test('a stage started while held sideways comes up paused', async () => {
  await open(`${server.url}/ballast.html?seed=1`);
  await needsSend();
  await until('the title', async () => (await state()).frame > 30);
  await cdp.Emulation.setDeviceMetricsOverride(SIDEWAYS);
  try {
    await until('the sideways canvas', async () => (await evaluate('Module.canvas.height')) === SIDEWAYS.height * 2);
    await tap(SIDEWAYS.width / 2, SIDEWAYS.height / 2);
    const s = await until('the stage, paused', async () => { const st = await state(); return st.scene === 'Stage02' && st.texts.PauseReasonText && st; });
    assert.match(s.texts.PauseReasonText, /turn/i);
    assert.equal((await objectNamed('ResumeButton'))?.active, false, 'no RESUME while sideways');
  } finally {
    await cdp.Emulation.setDeviceMetricsOverride(PHONE);
  }
});
