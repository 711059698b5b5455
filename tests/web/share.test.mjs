// Shared runs: a stage played by touch on the page (on the browser's real clock, and on a
// throttled one) is taken as a link; the desktop's headless runner watching that link ends
// in the page's state byte for byte, and so does a fresh page opened with it. A whole
// stage fits in a short link, SHARE hands it over, and a bad link gets one clear message.
// BALLAST_UPDATE_CORPUS=1 keeps the links and the page's dumps in tests/corpus/runs/, which
// the native tests watch again.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync, rmSync, mkdirSync, readFileSync, readdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { bounded } from './lib/chromium.mjs';
import { startServer, root } from './lib/server.mjs';
import { evaluateIn, sleep, startPhoneBrowser, until } from './lib/page.mjs';

const PHONE = { width: 375, height: 667, deviceScaleFactor: 2, mobile: true };
const desktop = process.env.BALLAST_DESKTOP || join(root, 'build', 'ballast');
const corpus = join(root, 'tests', 'corpus', 'runs');
const updating = process.env.BALLAST_UPDATE_CORPUS === '1';

let server, browser, cdp, work;
let firstLink = null; // the 20-second run's, for the bad-link cases

const evaluate = (expression) => evaluateIn(cdp, expression);
const state = async () => JSON.parse(await evaluate('Module.UTF8ToString(Module._ballast_state_json())'));

// The game's state once `pred` holds for it.
async function waitFor(what, pred, ms = 15000) {
  let s;
  return until(what, async () => pred(s = await state()) && s, ms, () => `${s.scene} frame ${s.frame}`);
}

// Opens the page at `suffix` (query and hash) and waits for its first frame or its error.
async function openPage(suffix) {
  await cdp.Page.navigate({ url: 'about:blank' });
  await cdp.Page.navigate({ url: `${server.url}/ballast.html${suffix}` });
  await bounded(cdp.Page.loadEventFired(), 20000, 'loading the page');
  const deadline = Date.now() + 20000;
  for (;;) {
    const [ms, err] = JSON.parse(await evaluate('JSON.stringify([window.ballastFirstFrameMs ?? null, window.ballastError ?? null])'));
    if (err) return { error: err };
    if (ms !== null) return {};
    if (Date.now() > deadline) throw new Error('no first frame within 20 s');
    await sleep(20);
  }
}

async function toPage(x, y) {
  const p = JSON.parse(await evaluate(`Module.UTF8ToString(Module._ballast_world_to_page(${x}, ${y}))`));
  assert.ok(p, 'the main camera exists');
  return { x: p[0], y: p[1] };
}

// One finger, as a thumb moves it: down, a few moves a frame or two apart, up.
async function stroke(path, gapMs = 24) {
  const point = (p) => [{ x: p.x, y: p.y, id: 0, radiusX: 1, radiusY: 1, force: 1 }];
  await cdp.Input.dispatchTouchEvent({ type: 'touchStart', touchPoints: point(path[0]) });
  for (const p of path.slice(1)) {
    await sleep(gapMs);
    await cdp.Input.dispatchTouchEvent({ type: 'touchMove', touchPoints: point(p) });
  }
  await sleep(gapMs);
  await cdp.Input.dispatchTouchEvent({ type: 'touchEnd', touchPoints: [] });
}

const tap = async (p) => stroke([p, p], 40);

// A small generator of its own, so that every run of the test plays the same moves.
function moves(seed) {
  let s = seed >>> 0;
  return () => ((s = (Math.imul(s, 1103515245) + 12345) >>> 0) >>> 8) / (1 << 24);
}

// From the title into the stage, the start panel dismissed.
async function startStage() {
  const centre = { x: PHONE.width / 2, y: PHONE.height / 2 };
  await waitFor('the title', (s) => s.scene === 'Title' && s.frame > 20);
  await tap(centre);
  await waitFor('the stage', (s) => s.scene === 'Stage02' && s.stage && s.stage.blocks.length > 1);
  await sleep(300);
  await tap(centre);
  await sleep(300);
}

// Drags waiting blocks onto the board for `seconds`: each picked by its root's cell and
// drawn along a curve to a column, then let go to fall. A cleared stage goes on to the
// next (a tap on the result, a tap on the start panel). At most `most` drags; after them
// the finger sweeps over the top of the board, touching without picking, to the end.
async function play(seconds, seed, most = Infinity) {
  const random = moves(seed);
  const deadline = Date.now() + seconds * 1000;
  const centre = { x: PHONE.width / 2, y: PHONE.height / 2 };
  let drags = 0;
  while (Date.now() < deadline) {
    const s = await state();
    if (s.scene === 'Result') {
      await sleep(1500);
      await tap(centre);
      await waitFor('the next stage', (st) => st.scene === 'Stage02' && st.stage && st.stage.blocks.length > 1);
      await sleep(300);
      await tap(centre);
      await sleep(300);
      continue;
    }
    if (!s.stage || s.stage.timeUp) break;
    const waiting = s.stage.blocks.filter((b) => b.mode === 'eMODE_STOP');
    if (drags >= most) {
      const y = 9.2 + random() * 0.6, x0 = 0.5 + random() * 2, x1 = 7 + random() * 2.5;
      const path = [];
      for (let i = 0; i <= 10; i++) path.push(await toPage(x0 + (x1 - x0) * i / 10, y + Math.sin(i) * 0.2));
      await stroke(path, 30);
      await sleep(100 + random() * 300);
      continue;
    }
    if (waiting.length === 0) { await sleep(100); continue; }
    const b = waiting[Math.floor(random() * waiting.length)];
    const from = { x: b.pos[0] + 0.5, y: b.pos[1] + 0.5 };
    const to = { x: 1 + Math.floor(random() * 7) + 0.5, y: 6.5 + random() * 2 };
    const path = [];
    for (let i = 0; i <= 12; i++) {
      const t = i / 12, ease = t * t * (3 - 2 * t);
      path.push(await toPage(from.x + (to.x - from.x) * ease + Math.sin(t * 3) * 0.3, from.y + (to.y - from.y) * ease));
    }
    await stroke(path);
    drags++;
    await sleep(200 + random() * 500);
  }
  return drags;
}

// The run so far and the page's state at the same frame.
async function linkAndDump() {
  const [link, text, json] = JSON.parse(await evaluate(
    'JSON.stringify([window.ballastRunLink(), Module.UTF8ToString(Module._ballast_state_text()), Module.UTF8ToString(Module._ballast_state_json())])'));
  return { link, text, json };
}

function watchOnDesktop(link, extra = []) {
  return execFileSync(desktop, ['--headless', '--watch', link, '--dump-state', '-', ...extra],
    { encoding: 'utf8', maxBuffer: 64 << 20, timeout: 180000 });
}

function keep(name, link, dump) {
  writeFileSync(join(work, `${name}.link`), link + '\n');
  if (!updating) return;
  mkdirSync(corpus, { recursive: true });
  writeFileSync(join(corpus, `${name}.link`), link.replace(/^.*#run=/, '') + '\n');
  writeFileSync(join(corpus, `${name}.dump.json`), dump);
}

// Opens a fresh page with the link and plays it to its end (4x, then END); returns its dump.
async function watchOnPage(link) {
  const opened = await openPage(link.slice(link.indexOf('#')));
  assert.equal(opened.error, undefined, 'the page plays the link');
  assert.equal(await evaluate('document.getElementById("ballast-watch-badge").textContent'), 'REPLAY');
  assert.equal(await evaluate('window.ballastRunLink()'), null, 'a watched run is not recorded again');
  await evaluate('document.querySelector("[data-watch=\\"4x\\"]").click()');
  // The viewer's own mute silences the page and leaves the run as it was (its end is compared).
  await evaluate('document.querySelector("[data-watch=\\"SOUND\\"]").click()');
  assert.equal(await evaluate('Module.ballastViewerMuted === true && document.querySelector("[data-watch=\\"SOUND\\"]").textContent'), 'MUTED');
  await sleep(1500);
  if (process.env.BALLAST_UPDATE_SCREENSHOTS === '1') {
    const shot = await cdp.Page.captureScreenshot({ format: 'png' });
    writeFileSync(join(root, 'docs', 'screenshots', 'watch.png'), Buffer.from(shot.data, 'base64'));
  }
  await evaluate('document.querySelector("[data-watch=\\"END\\"]").click()');
  const deadline = Date.now() + 60000;
  while (!(await evaluate('window.ballastWatchEnded === true'))) {
    if (Date.now() > deadline) throw new Error('the watched run did not end');
    await sleep(100);
  }
  return evaluate('Module.UTF8ToString(Module._ballast_state_text())');
}

before(async () => {
  work = mkdtempSync(join(tmpdir(), 'ballast-share-test-'));
  server = await startServer();
  browser = await startPhoneBrowser(PHONE);
  cdp = browser.client;
});

after(async () => {
  try { await cdp?.close(); } catch { /* the browser is going anyway */ }
  browser?.stop();
  server?.stop();
  if (work) rmSync(work, { recursive: true, force: true });
});

test('a stage played by touch, watched from its link on the desktop and on a fresh page, ends the same', async (t) => {
  assert.ok((await openPage('')).error === undefined);
  assert.equal(await evaluate('window.ballastRunLink()'), null, 'no link before a stage');
  await startStage();
  const drags = await play(20, 7);
  const { link, text, json } = await linkAndDump();
  assert.ok(link && link.startsWith(`${server.url}/ballast.html#run=`), `the page's own address: ${link?.slice(0, 80)}`);
  t.diagnostic(`${drags} drags in 20 s; the link has ${link.length - link.indexOf('#run=') - 5} characters`);
  assert.deepEqual(JSON.parse(text), JSON.parse(json), 'the two dumps of the page are one state');
  firstLink = link;
  const watched = watchOnDesktop(link);
  assert.equal(watched, text, 'the desktop watching the link ends in the page\'s state, byte for byte');
  keep('touch-20s', link, text);
  assert.equal(await watchOnPage(link), text, 'a fresh page watching the link ends in the same state');
});

test('on a throttled clock the frames are fewer and longer, and the link still gives the same state', async (t) => {
  await openPage('');
  await cdp.Emulation.setCPUThrottlingRate({ rate: 6 });
  try {
    await startStage();
    await play(8, 11);
  } finally {
    await cdp.Emulation.setCPUThrottlingRate({ rate: 1 });
  }
  const { link, text } = await linkAndDump();
  const steps = JSON.parse(text).frame;
  t.diagnostic(`${steps} frames; the link has ${link.length - link.indexOf('#run=') - 5} characters`);
  assert.equal(watchOnDesktop(link), text);
  keep('touch-throttled', link, text);
});

test('a whole stage to TIME UP fits in 4096 characters, and SHARE hands the link over', async (t) => {
  await openPage('');
  await startStage();
  await play(75, 23, 3);
  const s = await waitFor('TIME UP', (st) => st.stage && st.stage.timeUp, 30000);
  await waitFor('the TIME UP buttons', (st) => st.objects.some((o) => o.name === 'ShareButton' && o.active), 10000);
  const { link, text } = await linkAndDump();
  const chars = link.length - link.indexOf('#run=') - 5;
  t.diagnostic(`a whole stage (${s.frame} frames) in ${chars} characters`);
  assert.ok(chars <= 4096, `${chars} characters`);
  assert.equal(watchOnDesktop(link), text);
  keep('touch-timeup', link, text);

  // SHARE: the share sheet where there is one (stubbed here: headless Chromium has none).
  await evaluate('window.shared = []; navigator.share = (d) => { window.shared.push(d.url); return Promise.resolve(); }; true');
  const share = JSON.parse(await evaluate('JSON.stringify(' +
    'JSON.parse(Module.UTF8ToString(Module._ballast_state_json())).objects.find((o) => o.name === "ShareButton" && o.active).pos)'));
  // The button's canvas position is in screen pixels (origin bottom-left): CSS pixels from the top.
  const p = { x: share[0] / PHONE.deviceScaleFactor, y: PHONE.height - share[1] / PHONE.deviceScaleFactor };
  await tap(p);
  await sleep(400);
  const shared = JSON.parse(await evaluate('JSON.stringify(window.shared)'));
  assert.equal(shared.length, 1, 'one tap, one share sheet');
  assert.ok(shared[0].startsWith(`${server.url}/ballast.html#run=`));
  // Without a share sheet: the clipboard, and the page says so.
  await evaluate('delete navigator.share; navigator.share = undefined; true');
  await tap(p);
  await sleep(600);
  const note = await evaluate('window.ballastShareNote');
  assert.ok(note === 'Link copied' || note.startsWith('Copy this link: http'), note);
});

// A link's bytes: a header (format, build, content, seed, screen, scene, clock, counts),
// the range-coded frames, a CRC-32. Rewriting the header and the check makes links that
// pass the check and still cannot be played: another build, other content, huge counts.
const CRC = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function varint(v) {
  const out = [];
  for (v = BigInt(v); v >= 0x80n; v >>= 7n) out.push(Number(v & 0x7fn) | 0x80);
  out.push(Number(v));
  return out;
}
function rewritten(link, edit) {
  const b = [...Buffer.from(link, 'base64url')];
  let at = 0;
  const name = () => { const n = b[at++]; const s = Buffer.from(b.slice(at, at + n)).toString(); at += n; return s; };
  const uvar = () => { let v = 0n, shift = 0n, c; do { c = b[at++]; v |= BigInt(c & 0x7f) << shift; shift += 7n; } while (c & 0x80); return v; };
  const h = { format: b[at++], build: name() };
  h.content = b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (b[at + 3] << 24); at += 4;
  Object.assign(h, { seed: uvar(), width: uvar(), height: uvar(), scene: name(), clock: b[at++], frames: uvar(), inputs: uvar() });
  const frames = b.slice(at, b.length - 4);
  edit(h);
  const str = (s) => [s.length, ...Buffer.from(s)];
  const u32 = (v) => [v & 0xff, (v >>> 8) & 0xff, (v >>> 16) & 0xff, (v >>> 24) & 0xff];
  const body = [h.format, ...str(h.build), ...u32(h.content >>> 0), ...varint(h.seed), ...varint(h.width),
    ...varint(h.height), ...str(h.scene), h.clock, ...varint(h.frames), ...varint(h.inputs), ...frames];
  return Buffer.from([...body, ...u32(crc32(body))]).toString('base64url');
}

test('bad links get one clear message on the page and on the desktop', async () => {
  assert.ok(firstLink, 'the first case recorded a link');
  const link = firstLink.slice(firstLink.indexOf('#run=') + 5);
  assert.equal(rewritten(link, () => {}), link, 'the header is read and written as the game does');
  let build = '';
  const cases = [
    [link.slice(0, -7), 'cut short or was changed'],
    [link.slice(0, 40) + (link[40] === 'A' ? 'B' : 'A') + link.slice(41), 'cut short or was changed'],
    [link + link.slice(-12), 'cut short or was changed'],
    ['A'.repeat(17000), 'too long: 17000 characters'],
    [link.slice(0, 30) + '%%%' + link.slice(33), 'a character no link holds at place 31'],
    [rewritten(link, (h) => { build = h.build; h.build = '9.9.9'; }), 'recorded by ballast 9.9.9'],
    [rewritten(link, (h) => { h.content ^= 0x5a5a; }), 'played with other stages and blocks'],
    [rewritten(link, (h) => { h.frames = 1n << 60n; }), `claims ${1n << 60n} frames`],
    [rewritten(link, (h) => { h.inputs = 4000000000n; }), 'claims 4000000000 inputs'],
    [rewritten(link, (h) => { h.frames += 1000n; }), 'cut short or was changed'],
    [rewritten(link, (h) => { h.width = 100000n; }), 'cut short or was changed'],
  ];
  for (const [bad, says] of cases) {
    const r = await openPage('#run=' + bad);
    assert.ok(r.error && r.error.includes('this run link cannot be played: ') && r.error.includes(says), `${says}: ${r.error}`);
    assert.ok(!r.error.includes('\n'), `one line: ${r.error}`);
    let exit = 0, stderr = '';
    try {
      execFileSync(desktop, ['--headless', '--watch', bad, '--dump-state', '-'], { encoding: 'utf8', stdio: 'pipe', timeout: 20000 });
    } catch (e) {
      exit = e.status;
      stderr = e.stderr;
    }
    assert.equal(exit, 2, `${says}: the desktop refuses it`);
    assert.ok(stderr.startsWith('ballast: --watch: ') && stderr.includes(says), `${says}: ${stderr}`);
    assert.equal(stderr.split('\n').length, 2, `one line: ${stderr}`);
  }
  // Another build's link says which build it needs.
  const other = await openPage('#run=' + cases[5][0]);
  assert.ok(other.error.includes('watch it with ballast 9.9.9') && other.error.includes(`this is ballast ${build}`), other.error);
});

// The kept runs end in their kept dumps on the page as they do on the desktop (the native
// tests watch them there), so a change that moves the page away from them shows here too.
test('the kept runs, watched on a fresh page, end in their kept dumps', { skip: updating && 'the runs are being recorded again' }, async () => {
  const names = readdirSync(corpus).filter((f) => f.endsWith('.link')).map((f) => f.slice(0, -5));
  assert.ok(names.length >= 3, `kept runs: ${names}`);
  for (const name of names) {
    const link = readFileSync(join(corpus, `${name}.link`), 'utf8').trim();
    const dump = await watchOnPage('#run=' + link);
    assert.ok(dump === readFileSync(join(corpus, `${name}.dump.json`), 'utf8'), `${name}: the page ends in the kept dump`);
  }
});
