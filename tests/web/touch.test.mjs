// The web build played as a phone's player would: headless Chromium loads the page and
// real touches arrive through the DevTools protocol. A tap starts the stage, one finger
// drags a block onto the board where it falls and rests, a second finger turns a held
// block, and the screenshots are checked by pixels. The same gestures, written as a
// replay for the desktop's headless runner, must leave the same board.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import http from 'node:http';
import { mkdtempSync, readFileSync, writeFileSync, rmSync, existsSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { bounded } from './lib/chromium.mjs';
import { startServer, root } from './lib/server.mjs';
import { evaluateIn, sleep, startPhoneBrowser, until } from './lib/page.mjs';
import { decodePng, colourAt, colourDistance } from './lib/png.mjs';

// A phone: 375 x 667 CSS pixels at a pixel ratio of 2 gives the game's 750 x 1334 screen,
// the desktop headless runner's default.
const PHONE = { width: 375, height: 667, deviceScaleFactor: 2, mobile: true };
const RATIO = PHONE.deviceScaleFactor;
const SCREEN_H = PHONE.height * RATIO;
const desktop = process.env.BALLAST_DESKTOP || join(root, 'build', 'ballast');
const shotDir = process.env.BALLAST_WEB_SHOTS; // keeps the screenshots when set

let server, browser, cdp, work;
const replay = []; // the gestures as they reached the game: [frame, text]


const evaluate = (expression) => evaluateIn(cdp, expression);

const state = async () => JSON.parse(await evaluate("Module.UTF8ToString(Module._ballast_state_json())"));

async function toPage(x, y) {
  const p = JSON.parse(await evaluate(`Module.UTF8ToString(Module._ballast_world_to_page(${x}, ${y}))`));
  assert.ok(p, 'the main camera exists');
  return { x: p[0], y: p[1] };
}

// The game's state once `pred` holds for it.
async function waitFor(what, pred, ms = 10000) {
  let s;
  return until(what, async () => pred(s = await state()) && s, ms, () => JSON.stringify(s.stage ?? s.scene));
}

// Waits until the game has run `n` more frames.
async function frames(n) {
  const start = (await state()).frame;
  await waitFor(`${n} frames`, (s) => s.frame >= start + n);
}

// One touch event with every finger that is down; `changed` is the finger it is about.
const fingers = new Map();
async function touch(type, id, at) {
  // Reaches the game in the next frame's input step, or soon after: the replay needs only
  // the order and rough timing, as blocks move by whole cells.
  const frame = (await state()).frame;
  if (type === 'touchEnd') fingers.delete(id);
  else fingers.set(id, at);
  const points = [...fingers].map(([fid, p]) => ({ x: p.x, y: p.y, id: fid, radiusX: 1, radiusY: 1, force: 1 }));
  // The protocol lifts the fingers missing from the list; touchEnd itself lifts all, so
  // lifting one of several is a touchMove without it.
  await cdp.Input.dispatchTouchEvent({ type: type === 'touchEnd' && points.length ? 'touchMove' : type, touchPoints: points });
  const sx = (at.x * RATIO).toFixed(2), sy = (SCREEN_H - at.y * RATIO).toFixed(2);
  const kind = { touchStart: 'down', touchMove: 'move', touchEnd: 'up' }[type];
  replay.push([frame + 1, kind === 'up' ? `up ${id}` : `${kind} ${id} screen ${sx} ${sy}`]);
}

// The touches so far as a replay file for the desktop's headless runner.
function replayFile() {
  const file = join(work, 'touches.replay');
  writeFileSync(file, replay.map(([f, text]) => `${f} ${text}`).join('\n') + '\n');
  return file;
}

// The desktop's headless run with seed 1, as a player's replay on the same screen.
const runDesktop = (args) =>
  execFileSync(desktop, ['--headless', '--seed', '1', ...args], { encoding: 'utf8', maxBuffer: 64 << 20, timeout: 120000 });

async function screenshot(name) {
  const { data } = await cdp.Page.captureScreenshot({ format: 'png' });
  const buf = Buffer.from(data, 'base64');
  if (shotDir) {
    writeFileSync(join(shotDir, `${name}.png`), buf);
  }
  return decodePng(buf);
}

const block = (s, i) => s.stage.blocks[i];
const rests = (s, i) => block(s, i).stoping && block(s, i).mode !== 'eMODE_CATCH';

// Picks block `entry` with finger 0 by its root's cell (the pivot: a waiting block is drawn
// small about it, so the cell is there at any size) and drags it so that its root comes to
// world (x, y): the path the desktop's replay tests take.
async function pick(s, entry) {
  const [rx, ry] = block(s, entry).pos;
  const cx = rx + 0.5, cy = ry + 0.5;
  await touch('touchStart', 0, await toPage(cx, cy));
  await frames(2);
  return { cx, cy };
}
async function dragTo(s, entry, { cx, cy }, x, y) {
  const [rx, ry] = block(s, entry).pos;
  await touch('touchMove', 0, await toPage(cx - rx + x, cy));
  await frames(2);
  await touch('touchMove', 0, await toPage(cx - rx + x, cy - ry + y));
  await frames(3);
  await touch('touchEnd', 0, await toPage(cx - rx + x, cy - ry + y));
}

// The page's frame cost since the last call, for the record (measured, not a pass mark).
function frameStats(json) {
  const f = JSON.parse(json);
  return `${f.mainThreadMsPerFrame} ms main-thread time per frame over ${f.frames} frames, the longest ${f.longestMs} ms`;
}

// Opens the page with `query` and waits for the game's first frame; returns its time in ms
// after the page started loading.
async function openPage(query) {
  await cdp.Page.navigate({ url: `${server.url}/ballast.html${query}` });
  await bounded(cdp.Page.loadEventFired(), 20000, 'loading the page');
  const deadline = Date.now() + 20000;
  for (;;) {
    const v = await evaluate('JSON.stringify([window.ballastFirstFrameMs ?? null, window.ballastError ?? null])');
    const [ms, err] = JSON.parse(v);
    if (err) throw new Error(`the page says: ${err}`);
    if (ms !== null) return ms;
    if (Date.now() > deadline) throw new Error('no first frame within 20 s');
    await sleep(20);
  }
}

before(async () => {
  assert.ok(existsSync(join(root, 'build-web', 'ballast.html')), 'build-web/ballast.html exists (./scripts/build-web.sh)');
  if (shotDir) mkdirSync(shotDir, { recursive: true });
  work = mkdtempSync(join(tmpdir(), 'ballast-web-test-'));
  server = await startServer();
  browser = await startPhoneBrowser(PHONE);
  cdp = browser.client;
});

after(async () => {
  try { await cdp?.close(); } catch { /* the browser is going anyway */ }
  browser?.stop();
  server?.stop();
  if (work && shotDir) writeFileSync(join(shotDir, 'touches.replay'), readFileSync(replayFile()));
  if (work) rmSync(work, { recursive: true, force: true });
});

test('the page loads, shows the title and a tap, a drag and a second finger play the stage like the desktop', async (t) => {
  const first = await openPage('?seed=1');
  t.diagnostic(`first frame ${first.toFixed(0)} ms after the page started loading`);
  assert.deepEqual(JSON.parse(await evaluate('JSON.stringify([Module.canvas.width, Module.canvas.height])')), [750, 1334],
    'the canvas has the device pixels of the phone');
  let s = await waitFor('the title', (st) => st.scene === 'Title' && st.frame > 30);

  await t.test('title: drawn as the desktop draws it', async () => {
    const page = await screenshot('title');
    const frame = s.frame;
    const file = join(work, 'title.png');
    runDesktop(['--frames', String(frame), '--screenshot', file]);
    const ref = decodePng(readFileSync(file));
    assert.equal(page.width, ref.width);
    assert.equal(page.height, ref.height);
    // Every 25th pixel of a grid: nearly all match (the fps label and filtering differ).
    let same = 0, all = 0;
    for (let y = 12; y < ref.height; y += 25)
      for (let x = 12; x < ref.width; x += 25, all++)
        if (colourDistance(colourAt(page, x, y, 0), colourAt(ref, x, y, 0)) <= 24) same++;
    assert.ok(same / all > 0.97, `${same} of ${all} sample pixels match the desktop's title`);
  });

  // A tap anywhere on the title starts the stage; a tap dismisses the start panel.
  const centre = { x: PHONE.width / 2, y: PHONE.height / 2 };
  await touch('touchStart', 0, centre);
  await frames(3);
  await touch('touchEnd', 0, centre);
  s = await waitFor('the stage', (st) => st.scene === 'Stage02' && st.stage && st.stage.blocks.length > 1);
  await frames(10);
  await touch('touchStart', 0, centre);
  await frames(3);
  await touch('touchEnd', 0, centre);
  await frames(10);
  s = await state();
  assert.equal(block(s, 0).mode, 'eMODE_STOP', 'the blocks wait in the spawn area');

  await t.test('a hidden page stops the stage clock, shown again it is paused, resumed it runs on', async () => {
    const clock = async () => (await state()).texts.ProgressText;
    const setHidden = (hidden) => evaluate(`Object.defineProperty(document, 'hidden', { configurable: true, get: () => ${hidden} });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => '${hidden ? 'hidden' : 'visible'}' });
      document.dispatchEvent(new Event('visibilitychange')); true`);
    replay.push([(await state()).frame + 1, 'send * OnClickPause']); // what hiding asks of the stage
    await setHidden(true);
    await frames(2);
    const hiddenAt = await clock();
    await sleep(1500); // the clock shows whole seconds
    assert.equal(await clock(), hiddenAt, 'no game time passes while hidden');
    await setHidden(false);
    await frames(3);
    assert.equal((await state()).texts.PauseReasonText, 'PAUSED', 'shown again, the stage waits behind its pause panel');
    await sleep(1500);
    assert.equal(await clock(), hiddenAt, 'and its clock stands until RESUME');
    // RESUME through the page's own call; the desktop's replay pauses and resumes by its
    // send lines, so both stages stand still over about the same frames.
    const resumeAt = (await state()).frame + 1;
    await evaluate("Module.ccall('ballast_send', null, ['string', 'string'], ['*', 'OnClickResume'])");
    replay.push([resumeAt, 'send * OnClickResume']);
    await frames(3);
    assert.equal((await state()).texts.PauseReasonText, undefined, 'the panel is closed');
    await sleep(1500);
    assert.notEqual(await clock(), hiddenAt, 'game time runs again');
  });

  // Main-thread time per frame while the blocks wait.
  await evaluate('Module._ballast_frame_stats_json()');
  const began = Date.now();
  await frames(120);
  const stats = await evaluate('Module.UTF8ToString(Module._ballast_frame_stats_json())');
  t.diagnostic(`stage, waiting: ${frameStats(stats)} ` +
    `(${(JSON.parse(stats).frames * 1000 / (Date.now() - began)).toFixed(1)} frames a second)`);

  // One finger drags block 0 so that its root (its middle cell) comes over column 2, row 6: it
  // falls and rests on row 0, in columns 0 to 4.
  const held0 = await pick(s, 0);
  await dragTo(s, 0, held0, 2, 6);
  s = await waitFor('block 0 to rest', (st) => rests(st, 0));
  assert.equal(block(s, 0).pos[1], 0, 'block 0 rests on the bottom row');
  // SDL also sends a mouse event for each touch: counted twice, the finger would have
  // been a second finger too and turned the block.
  assert.equal(block(s, 0).angle, 0, 'one finger arrives as one pointer');
  assert.equal(s.stage.board[0].filter((v) => v === 0).length, block(s, 0).cells.length, 'row 0 holds block 0');

  // Finger 0 holds block 1, a second finger taps beside it: the held block turns a quarter.
  const before1 = block(s, 1).angle;
  const held1 = await pick(s, 1);
  const beside = { x: PHONE.width * 0.15, y: PHONE.height * 0.9 };
  await touch('touchStart', 1, beside);
  await frames(3);
  await touch('touchEnd', 1, beside);
  await frames(3);
  const turned = await state();
  const quarter = ((block(turned, 1).angle - before1) % 360 + 360) % 360;
  assert.equal(quarter % 90, 0, 'turned by whole quarters');
  assert.notEqual(quarter, 0, 'the second finger turned the held block');
  // Let it fall on the board's right half.
  await dragTo(turned, 1, held1, 7, 6);
  s = await waitFor('block 1 to rest', (st) => rests(st, 1));
  const moving = await evaluate('Module.UTF8ToString(Module._ballast_frame_stats_json())');
  t.diagnostic(`stage, blocks dragged, turned and falling: ${frameStats(moving)}`);
  const pageBoard = s.stage.board;
  const lastFrame = s.frame;

  await t.test('the desktop replay of the same touches leaves the same board', () => {
    const file = replayFile();
    const dump = JSON.parse(runDesktop(['--frames', String(lastFrame + 5), '--replay', file, '--dump-state', '-']));
    assert.equal(dump.scene, 'Stage02');
    assert.deepEqual(dump.stage.board, pageBoard, `replay:\n${readFileSync(file, 'utf8')}`);
  });

  await t.test('board: every cell shows what the board holds, in the desktop\'s colours', async () => {
    const page = await screenshot('stage');
    const file = join(work, 'stage.png');
    runDesktop(['--frames', String((await state()).frame), '--replay', replayFile(), '--screenshot', file]);
    const ref = decodePng(readFileSync(file));
    // Column c, row r spans world x c..c+1, y r..r+1. Sample the cell's body beside its
    // digit; rows 0-5 (the message about the stage's end covers the top).
    const filled = [], empty = [];
    for (let r = 0; r < 6; r++)
      for (let c = 0; c < 10; c++) {
        const p = await toPage(c + 0.8, r + 0.8);
        const a = colourAt(page, p.x * RATIO, p.y * RATIO), d = colourAt(ref, p.x * RATIO, p.y * RATIO);
        assert.ok(colourDistance(a, d) <= 24, `cell ${c},${r}: page ${a.map(Math.round)} vs desktop ${d.map(Math.round)}`);
        (pageBoard[r][c] >= 0 ? filled : empty).push(a);
      }
    assert.equal(filled.length, 10, 'two blocks of five cells');
    for (const a of filled)
      for (const e of empty) assert.ok(colourDistance(a, e) > 40, 'a block\'s cell stands out from an empty one');
  });
});

// The desktop's Sketch replay test draws this seven-cornered shape (world units; the paper is
// 6.6 units square around (0, 0.9)).
const SKETCH_SHAPE = [[-2, -1], [-2.2, 1], [-1, 3], [1.5, 2.8], [2.3, 0], [1, -1.5], [-1.9, -1.1]];
// A point of the 750 x 1334 screen (origin bottom-left, as the replays give it) in CSS pixels.
const screenToPage = (x, y) => ({ x: x / RATIO, y: (SCREEN_H - y) / RATIO });

test('sketch: the title\'s SKETCH button, one finger draws a shape, CUT keeps its inside only', async (t) => {
  replay.length = 0;
  fingers.clear();
  await openPage('?seed=1');
  await waitFor('the title', (st) => st.scene === 'Title' && st.frame > 30);
  const button = screenToPage(645, 147); // the SKETCH button, as the desktop's replay test taps it
  await touch('touchStart', 0, button);
  await frames(2);
  await touch('touchEnd', 0, button);
  await waitFor('the Sketch scene', (st) => st.scene === 'Sketch' && st.pad);
  await frames(10);

  // One finger goes round the shape, each edge in four steps, about a step a frame.
  const corners = [...SKETCH_SHAPE, SKETCH_SHAPE[0]];
  const path = [];
  for (let i = 1; i < corners.length; i++)
    for (let k = 1; k <= 4; k++) {
      const [x0, y0] = corners[i - 1], [x1, y1] = corners[i];
      path.push(await toPage(x0 + (x1 - x0) * k / 4, y0 + (y1 - y0) * k / 4));
    }
  await touch('touchStart', 0, await toPage(...corners[0]));
  await evaluate('Module._ballast_frame_stats_json()');
  for (const at of path) {
    await sleep(16);
    await touch('touchMove', 0, at);
  }
  await touch('touchEnd', 0, path[path.length - 1]);
  const drawing = frameStats(await evaluate('Module.UTF8ToString(Module._ballast_frame_stats_json())'));
  t.diagnostic(`sketch, drawing: ${drawing}`);
  let s = await waitFor('the outline', (st) => st.pad.points.length >= SKETCH_SHAPE.length);
  await frames(3);
  const pixel = (shot, [x, y]) => toPage(x, y).then((p) => colourAt(shot, p.x * RATIO, p.y * RATIO));
  const white = (c) => c.every((v) => v > 245);
  const outside = [[-2.8, 3.5], [2.8, -2.0], [0.0, -2.2]];
  const drawn = await screenshot('sketch-drawn');
  for (const at of outside) assert.ok(white(await pixel(drawn, at)), `the paper at ${at} is white before the cut`);

  const cut = screenToPage(545, 97); // CUT
  await evaluate('Module._ballast_frame_stats_json()');
  await touch('touchStart', 0, cut);
  await frames(2);
  await touch('touchEnd', 0, cut);
  s = await waitFor('the cut', (st) => st.pad.points.length === 0 && st.pad.alpha0 > 0);
  await frames(5);
  t.diagnostic(`sketch, from CUT to the cut shown: ${frameStats(await evaluate('Module.UTF8ToString(Module._ballast_frame_stats_json())'))}`);
  const shot = await screenshot('sketch-cut');
  const inside = await pixel(shot, [0.5, 1.8]);
  assert.ok(white(inside), `inside the shape the paper is kept: ${inside.map(Math.round)}`);
  for (const at of outside) {
    const c = await pixel(shot, at);
    assert.ok(!white(c) && c[2] > c[0], `outside at ${at} the paper is transparent and shows the board's blue: ${c.map(Math.round)}`);
  }
  assert.equal(s.pad.alpha0 + s.pad.alpha240 + s.pad.other, s.pad.size * s.pad.size);
});

// Measures what the game's audio hands to Web Audio: SDL fills a script processor's output
// buffers, and the loudest sample since the last reset lands in window.ballastAudioPeak.
const AUDIO_METER = `window.ballastAudioPeak = 0;
  const make = AudioContext.prototype.createScriptProcessor;
  AudioContext.prototype.createScriptProcessor = function (...args) {
    const node = make.apply(this, args);
    Object.defineProperty(node, 'onaudioprocess', { set(handler) {
      node.addEventListener('audioprocess', (e) => {
        handler.call(node, e);
        for (let c = 0; c < e.outputBuffer.numberOfChannels; c++)
          for (const v of e.outputBuffer.getChannelData(c)) window.ballastAudioPeak = Math.max(window.ballastAudioPeak, Math.abs(v));
      });
    } });
    return node;
  };`;

const logLines = (s, prefix) => s.log.map((l) => l.text).filter((text) => text.startsWith(prefix));
const effects = (s, name) => s.sounds.filter((r) => r.effect === name).length;

async function pressKey(key, code, keyCode) {
  await cdp.Input.dispatchKeyEvent({ type: 'keyDown', key, code, windowsVirtualKeyCode: keyCode, text: key });
  await cdp.Input.dispatchKeyEvent({ type: 'keyUp', key, code, windowsVirtualKeyCode: keyCode });
  await frames(2);
}

// The title, a tap into the stage and a tap that dismisses its start panel; then finger 0
// takes the first waiting block (the pick sound) and lets it go where it was.
async function openStage() {
  await openPage('?seed=1');
  await waitFor('the title', (st) => st.scene === 'Title' && st.frame > 30);
  const centre = { x: PHONE.width / 2, y: PHONE.height / 2 };
  for (const scene of ['Title', 'Stage02']) {
    await touch('touchStart', 0, centre);
    await frames(3);
    await touch('touchEnd', 0, centre);
    await waitFor(`a tap on ${scene}`, (st) => st.scene === 'Stage02' && st.stage && st.stage.blocks.length > 1);
    await frames(10);
  }
}
async function pickAndDrop() {
  const { cx, cy } = await pick(await state(), 0);
  await touch('touchEnd', 0, await toPage(cx, cy));
  await frames(3);
}

test('sound: the effects reach Web Audio, M mutes them, a browser without an audio device plays silent', async (t) => {
  const pageErrors = [];
  cdp.Runtime.exceptionThrown((e) => pageErrors.push(e.exceptionDetails.exception?.description));

  await t.test('with Web Audio', async () => {
    const { identifier } = await cdp.Page.addScriptToEvaluateOnNewDocument({ source: AUDIO_METER });
    try {
      await openStage();
      let s = await state();
      assert.deepEqual(logLines(s, 'Sound:'), [], 'the audio device opened');
      assert.equal(await evaluate('Module.SDL2.audioContext.state'), 'running');
      const picks = effects(s, 'pick');
      await evaluate('window.ballastAudioPeak = 0');
      await pickAndDrop();
      await sleep(300);
      assert.equal(effects(await state(), 'pick'), picks + 1, 'the pick sound was asked for');
      assert.ok(await evaluate('window.ballastAudioPeak') > 0.05, 'and heard');

      await pressKey('m', 'KeyM', 77);
      assert.deepEqual(logLines(await state(), 'Sound:'), ['Sound: muted']);
      await sleep(1000); // what was playing ends
      await evaluate('window.ballastAudioPeak = 0');
      await pickAndDrop();
      await sleep(300);
      assert.equal(effects(await state(), 'pick'), picks + 2, 'muted, the pick sound is still asked for');
      assert.equal(await evaluate('window.ballastAudioPeak'), 0, 'but nothing is heard');
      await pressKey('m', 'KeyM', 77);
      assert.deepEqual(logLines(await state(), 'Sound:'), ['Sound: muted', 'Sound: on']);
    } finally {
      await cdp.Page.removeScriptToEvaluateOnNewDocument({ identifier });
    }
  });

  const cases = [
    { what: 'Web Audio', script: 'window.AudioContext = undefined; window.webkitAudioContext = undefined;', says: /no audio context/i },
    { what: 'a device for Web Audio', says: /no audio output device/,
      script: 'window.AudioContext = function () { throw new DOMException("no audio output device", "NotSupportedError"); };' },
  ];
  for (const c of cases) {
    await t.test(`without ${c.what}`, async () => {
      const { identifier } = await cdp.Page.addScriptToEvaluateOnNewDocument({ source: c.script });
      // The machine's lack of a device is said on the console, and kept out of the game's log
      // (a run watched on a machine with sound must end in the same log).
      const said = [];
      const unsubscribe = cdp.Runtime.consoleAPICalled((m) => {
        const text = m.args.map((a) => a.value ?? '').join(' ');
        if (text.includes('Sound:')) said.push(text);
      });
      try {
        await openStage();
        const picks = effects(await state(), 'pick');
        await pickAndDrop();
        const s = await state();
        assert.equal(said.length, 1, `one line: ${said}`);
        assert.match(said[0], /^\[warning\] Sound: no audio device \(.+\); the game plays silent$/);
        assert.match(said[0], c.says);
        assert.deepEqual(logLines(s, 'Sound:'), [], 'not in the game\'s log');
        assert.equal(effects(s, 'pick'), picks + 1, 'the game plays on');
        await pressKey('m', 'KeyM', 77);
        assert.deepEqual(logLines(await state(), 'Sound:'), ['Sound: muted']);
      } finally {
        unsubscribe();
        await cdp.Page.removeScriptToEvaluateOnNewDocument({ identifier });
      }
    });
  }
  assert.deepEqual(pageErrors, [], 'no page errors');
});

test('a turned or resized phone gets a canvas of its own pixels, drawn to the edges', async () => {
  const cases = [
    { width: 414, height: 736, deviceScaleFactor: 3, mobile: true },
    // Held sideways the canvas keeps the game's upright shape, fitted to the height.
    { width: 667, height: 375, deviceScaleFactor: 2, mobile: true, canvasWidth: Math.floor(375 * 750 / 1334 * 2) },
  ];
  for (const { canvasWidth, ...metrics } of cases) {
    await cdp.Emulation.setDeviceMetricsOverride(metrics);
    const want = [canvasWidth ?? metrics.width * metrics.deviceScaleFactor, metrics.height * metrics.deviceScaleFactor];
    const deadline = Date.now() + 5000;
    let size;
    while (Date.now() < deadline) {
      size = JSON.parse(await evaluate('JSON.stringify([Module.canvas.width, Module.canvas.height])'));
      if (size[0] === want[0] && size[1] === want[1]) break;
      await sleep(50);
    }
    assert.deepEqual(size, want, `canvas at ${metrics.width}x${metrics.height}@${metrics.deviceScaleFactor}`);
    await frames(3);
    const shot = await screenshot(`resized-${metrics.width}x${metrics.height}`);
    assert.equal(shot.width, metrics.width * metrics.deviceScaleFactor);
    // The board (the middle of the screen) is drawn, not left black.
    assert.ok(Math.max(...colourAt(shot, shot.width / 2, shot.height / 2, 4)) > 20, 'the middle of the screen is drawn');
  }
  await cdp.Emulation.setDeviceMetricsOverride(PHONE);
});

// Each question to the browser whether a frame buffer is complete waits for the GPU to finish
// what it was sent; the game draws into its frame texture every frame.
const COUNT_FRAMEBUFFER_CHECKS = `window.ballastFramebufferChecks = 0;
const ask = WebGLRenderingContext.prototype.checkFramebufferStatus;
WebGLRenderingContext.prototype.checkFramebufferStatus = function (target) {
  window.ballastFramebufferChecks++;
  return ask.call(this, target);
};`;

test('the browser is asked whether the frame buffer is complete when its texture is new, not every frame', async () => {
  const { identifier } = await cdp.Page.addScriptToEvaluateOnNewDocument({ source: COUNT_FRAMEBUFFER_CHECKS });
  try {
    // The title's prompt pulses: every frame is drawn.
    await openPage('?seed=1');
    await waitFor('the title', (st) => st.scene === 'Title' && st.frame > 30);
    const checks = () => evaluate('window.ballastFramebufferChecks');
    const before = await checks(), from = (await state()).frame;
    await frames(120);
    const played = (await state()).frame - from;
    const asked = (await checks()) - before;
    assert.ok(asked < played / 10, `asked ${asked} times in ${played} frames`);

    // A new size makes a new frame texture: that one is asked about, and drawn.
    const wider = { ...PHONE, width: 414, height: 736 };
    const askedBefore = await checks();
    await cdp.Emulation.setDeviceMetricsOverride(wider);
    const deadline = Date.now() + 5000;
    while (Date.now() < deadline && await evaluate('Module.canvas.width') !== wider.width * RATIO) await sleep(50);
    await frames(3);
    assert.ok(await checks() > askedBefore, 'the resized frame texture was asked about');
    const shot = await screenshot('resized-checked');
    assert.equal(shot.width, wider.width * RATIO);
    assert.ok(Math.max(...colourAt(shot, shot.width / 2, shot.height / 2, 4)) > 20, 'and the screen is drawn');
  } finally {
    await cdp.Page.removeScriptToEvaluateOnNewDocument({ identifier });
    await cdp.Emulation.setDeviceMetricsOverride(PHONE);
  }
});

test('a browser without WebAssembly, its tail calls or WebGL gets one clear message', async (t) => {
  const cases = [
    { what: 'WebAssembly', script: 'delete window.WebAssembly;', says: /no WebAssembly/ },
    { what: 'WebAssembly tail calls', script: 'WebAssembly.validate = () => false;', says: /too old for Ballast/ },
    { what: 'WebGL', script: 'HTMLCanvasElement.prototype.getContext = function () { return null; };', says: /WebGL is off or missing/ },
    // The page's text is drawn by the browser in fonts it hands over before the game starts.
    { what: 'loadable fonts', script: 'delete window.FontFace;', says: /cannot open the fonts: this browser cannot load fonts/ },
  ];
  for (const c of cases) {
    await t.test(`without ${c.what}`, async () => {
      const { identifier } = await cdp.Page.addScriptToEvaluateOnNewDocument({ source: c.script });
      try {
        await cdp.Page.navigate({ url: `${server.url}/ballast.html` });
        await bounded(cdp.Page.loadEventFired(), 20000, 'loading the page');
        await sleep(300);
        // A refusal found by the game itself comes once its code is compiled.
        for (let i = 0; i < 100 && !(await evaluate('window.ballastError ?? null')); i++) await sleep(100);
        const [text, shown, started] = JSON.parse(await evaluate(`JSON.stringify([document.getElementById('message').textContent,
          getComputedStyle(document.getElementById('status')).display !== 'none', typeof window.ballastFirstFrameMs !== 'undefined'])`));
        assert.match(text, c.says);
        assert.ok(shown, 'the message is on the screen');
        assert.equal(started, false, 'the game did not start');
      } finally {
        await cdp.Page.removeScriptToEvaluateOnNewDocument({ identifier });
      }
    });
  }
});

test('the server gives the page its MIME types and nothing outside build-web', async () => {
  const cases = [
    ['/ballast.html', 200, 'text/html'],
    ['/ballast.wasm', 200, 'application/wasm'],
    ['/ballast.js', 200, 'text/javascript'],
    ['/ballast.data', 200, 'application/octet-stream'],
    ['/../README.md', 404],
    ['/../../etc/passwd', 404],
    ['/%2e%2e/README.md', 404],
    ['/deps/prefix/include/glm/glm.hpp', 404], // a link out of the folder
    ['/deps/', 404], // no folder listings
  ];
  // Raw paths: fetch() would fold the ".." away before sending.
  const get = (path) => new Promise((resolve, reject) => {
    http.get(server.url + '/', { path }, (r) => { r.resume(); r.on('end', () => resolve(r)); }).on('error', reject);
  });
  for (const [path, status, type] of cases) {
    const r = await get(path);
    assert.equal(r.statusCode, status, path);
    if (type) assert.ok(r.headers['content-type'].startsWith(type), `${path}: ${r.headers['content-type']}`);
  }
});
