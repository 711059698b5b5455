// The page's screens on the phones, the tablet and the sideways phone a player holds: every
// screen reaches every edge (no row or column of pure black in the screenshot), and the game's
// short buzzes reach the browser's vibrator when a block lands, and not while muted.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync, existsSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { launchChromium, bounded } from './lib/chromium.mjs';
import { startServer, root } from './lib/server.mjs';
import { evaluateIn, sleep, until as waitUntil } from './lib/page.mjs';
import { decodePng } from './lib/png.mjs';
import { blackLines } from './lib/screen-fill.mjs';

const SCREENS = [
  { name: 'phone 390x844 @3', width: 390, height: 844, deviceScaleFactor: 3, mobile: true },
  { name: 'phone 412x915 @2.6', width: 412, height: 915, deviceScaleFactor: 2.6, mobile: true },
  { name: 'phone 360x640 @2', width: 360, height: 640, deviceScaleFactor: 2, mobile: true },
  { name: 'tablet 768x1024 @2', width: 768, height: 1024, deviceScaleFactor: 2, mobile: true },
  { name: 'sideways 844x390 @3', width: 844, height: 390, deviceScaleFactor: 3, mobile: true },
];
const SCENES = ['Title', 'Stage02', 'Result', 'Sketch'];
const PHONE = SCREENS[0];
const shotDir = process.env.BALLAST_WEB_SHOTS; // keeps the screenshots when set

let server, browser, cdp;

const evaluate = (expression) => evaluateIn(cdp, expression);
const state = async () => JSON.parse(await evaluate('Module.UTF8ToString(Module._ballast_state_json())'));

const until = (what, check, ms = 15000) => waitUntil(what, check, ms);

async function frames(n) {
  const start = (await state()).frame;
  await until(`${n} frames`, async () => (await state()).frame >= start + n);
}

async function openPage(query) {
  await cdp.Page.navigate({ url: `${server.url}/ballast.html${query}` });
  await bounded(cdp.Page.loadEventFired(), 20000, 'loading the page');
  await until('the first frame', async () => {
    const [ms, err] = JSON.parse(await evaluate('JSON.stringify([window.ballastFirstFrameMs ?? null, window.ballastError ?? null])'));
    if (err) throw new Error(`the page says: ${err}`);
    return ms !== null;
  }, 20000);
}

async function screenshot(name) {
  const { data } = await cdp.Page.captureScreenshot({ format: 'png' });
  const buf = Buffer.from(data, 'base64');
  if (shotDir) writeFileSync(join(shotDir, `${name.replace(/[^A-Za-z0-9@.]+/g, '_')}.png`), buf);
  return decodePng(buf);
}

async function toPage(x, y) {
  const p = JSON.parse(await evaluate(`Module.UTF8ToString(Module._ballast_world_to_page(${x}, ${y}))`));
  const r = JSON.parse(await evaluate("JSON.stringify(Module.canvas.getBoundingClientRect())"));
  return { x: p[0] + r.left, y: p[1] + r.top };
}
const point = (p) => [{ x: p.x, y: p.y, id: 0, radiusX: 1, radiusY: 1, force: 1 }];
async function tap(p) {
  await cdp.Input.dispatchTouchEvent({ type: 'touchStart', touchPoints: point(p) });
  await frames(3);
  await cdp.Input.dispatchTouchEvent({ type: 'touchEnd', touchPoints: [] });
  await frames(3);
}

// Drags waiting block `entry` by its root's cell so that its root comes to world (x, y).
async function drop(entry, x, y) {
  const s = await state();
  const [rx, ry] = s.stage.blocks[entry].pos;
  await cdp.Input.dispatchTouchEvent({ type: 'touchStart', touchPoints: point(await toPage(rx + 0.5, ry + 0.5)) });
  await frames(2);
  await cdp.Input.dispatchTouchEvent({ type: 'touchMove', touchPoints: point(await toPage(x + 0.5, ry + 0.5)) });
  await frames(2);
  await cdp.Input.dispatchTouchEvent({ type: 'touchMove', touchPoints: point(await toPage(x + 0.5, y + 0.5)) });
  await frames(3);
  await cdp.Input.dispatchTouchEvent({ type: 'touchEnd', touchPoints: [] });
  await until(`block ${entry} to rest on the board`, async () => {
    const b = (await state()).stage.blocks[entry];
    return b.stoping && b.mode !== 'eMODE_CATCH' && b.pos[1] < 10;
  });
}

before(async () => {
  assert.ok(existsSync(join(root, 'build-web', 'ballast.html')), 'build-web/ballast.html exists (./scripts/build-web.sh)');
  if (shotDir) mkdirSync(shotDir, { recursive: true });
  server = await startServer();
  browser = await launchChromium();
  cdp = browser.client;
  await cdp.Page.enable();
  await cdp.Runtime.enable();
  await cdp.Emulation.setTouchEmulationEnabled({ enabled: true, maxTouchPoints: 5 });
  // The browser's vibrator, recorded: each call's pattern.
  await cdp.Page.addScriptToEvaluateOnNewDocument({
    source: 'window.buzzes = []; navigator.vibrate = function (p) { window.buzzes.push([].concat(p)); return true; };',
  });
});

after(async () => {
  try { await cdp?.close(); } catch { /* the browser is going anyway */ }
  browser?.stop();
  server?.stop();
});

test('every screen reaches every edge of phones, a tablet and a sideways phone', async (t) => {
  for (const screen of SCREENS) {
    await cdp.Emulation.setDeviceMetricsOverride(screen);
    for (const scene of SCENES) {
      await openPage(`?seed=1&scene=${scene}`);
      await until(`the ${scene} scene`, async () => (await state()).scene === scene);
      await frames(30);
      const img = await screenshot(`${scene} ${screen.name}`);
      const bare = blackLines(img);
      t.diagnostic(`${scene} on the ${screen.name}: ${img.width} x ${img.height}, ${bare.rows} bare rows, ${bare.columns} bare columns`);
      assert.deepEqual(bare, { rows: 0, columns: 0 }, `${scene} on the ${screen.name}: no row or column of pure black`);
    }
  }
});

test('a block that lands buzzes the browser\'s vibrator; muted, nothing buzzes', async () => {
  await cdp.Emulation.setDeviceMetricsOverride(PHONE);
  await openPage('?seed=1');
  await until('the title', async () => (await state()).scene === 'Title');
  await frames(10);
  const centre = { x: PHONE.width / 2, y: PHONE.height / 2 };
  await tap(centre);
  await until('the stage', async () => { const s = await state(); return s.scene === 'Stage02' && s.stage?.blocks.length > 1; });
  await frames(10);
  await tap(centre); // the start panel
  await frames(10);

  await drop(0, 2, 3);
  const felt = await until('a buzz', async () => { const b = await evaluate('window.buzzes'); return b.length > 0 && b; }, 5000);
  assert.deepEqual(felt[0], [12], 'a short tap when the block lands');

  await evaluate("Module.ccall('ballast_send', null, ['string', 'string'], ['SpeakerButton', 'OnClickSpeaker'])");
  await frames(3);
  const before = (await evaluate('window.buzzes')).length;
  await drop(1, 6, 3);
  await frames(10);
  assert.equal((await evaluate('window.buzzes')).length, before, 'muted, the landing buzzes nothing');
});
