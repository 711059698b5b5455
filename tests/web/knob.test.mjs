// The Sketch scene's knob played by touch on phones of two sizes and pixel ratios: it follows
// the finger, steers the pin by the same move, and HOME puts it back. And the check that keeps
// the page's build from the fault that once broke it (see the last test).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { launchChromium, bounded } from './lib/chromium.mjs';
import { startServer, root } from './lib/server.mjs';
import { evaluateIn, sleep } from './lib/page.mjs';

const PHONES = [
  { width: 390, height: 844, deviceScaleFactor: 3, mobile: true },
  { width: 360, height: 640, deviceScaleFactor: 2, mobile: true },
];

let server, browser, cdp;

const evaluate = (expression) => evaluateIn(cdp, expression);
const state = async () => JSON.parse(await evaluate('Module.UTF8ToString(Module._ballast_state_json())'));
const object = (s, name) => s.objects.find((o) => o.name === name);

async function frames(n) {
  const start = (await state()).frame;
  const deadline = Date.now() + 10000;
  while ((await state()).frame < start + n) {
    if (Date.now() > deadline) throw new Error(`no ${n} frames within 10 s`);
    await sleep(20);
  }
}

async function touch(type, at) {
  const points = type === 'touchEnd' ? [] : [{ x: at.x, y: at.y, id: 0, radiusX: 1, radiusY: 1, force: 1 }];
  await cdp.Input.dispatchTouchEvent({ type, touchPoints: points });
}

before(async () => {
  assert.ok(existsSync(join(root, 'build-web', 'ballast.html')), 'build-web/ballast.html exists (./scripts/build-web.sh)');
  server = await startServer();
  browser = await launchChromium();
  cdp = browser.client;
  await cdp.Page.enable();
  await cdp.Runtime.enable();
  await cdp.Emulation.setTouchEmulationEnabled({ enabled: true, maxTouchPoints: 5 });
});

after(async () => {
  try { await cdp?.close(); } catch { /* the browser is going anyway */ }
  browser?.stop();
  server?.stop();
});

for (const phone of PHONES) {
  test(`sketch knob at ${phone.width} x ${phone.height} @${phone.deviceScaleFactor}: follows the finger, steers the pin, HOME brings it back`, async () => {
    await cdp.Emulation.setDeviceMetricsOverride(phone);
    await cdp.Page.navigate({ url: `${server.url}/ballast.html?scene=Sketch` });
    await bounded(cdp.Page.loadEventFired(), 20000, 'loading the page');
    const deadline = Date.now() + 20000;
    while (!(await evaluate('!!window.ballastFirstFrameMs'))) {
      if (Date.now() > deadline) throw new Error('no first frame within 20 s');
      await sleep(20);
    }
    await frames(10);
    const ratio = phone.deviceScaleFactor;
    const screenH = await evaluate('Module.canvas.height');
    // Screen pixels (origin bottom-left) to CSS pixels and back.
    const toPage = ([x, y]) => ({ x: x / ratio, y: (screenH - y) / ratio });
    let s = await state();
    const home = object(s, 'Cursor').pos;
    const pin0 = s.gestures.rays[0].m_ScreenPosition;
    const start = toPage(home);
    await touch('touchStart', start);
    await frames(2);
    // Up and to the right in twelve steps, a step every frame or so.
    const step = { x: 6, y: -3 };
    for (let i = 1; i <= 12; i++) {
      await touch('touchMove', { x: start.x + step.x * i, y: start.y + step.y * i });
      await sleep(16);
    }
    await frames(3);
    s = await state();
    const knob = object(s, 'Cursor').pos;
    const finger = [home[0] + 12 * step.x * ratio, home[1] - 12 * step.y * ratio];
    assert.ok(Math.abs(knob[0] - finger[0]) < 1 && Math.abs(knob[1] - finger[1]) < 1,
      `the knob ${knob.slice(0, 2)} is under the finger ${finger}`);
    const pin = s.gestures.rays[0].m_ScreenPosition;
    assert.ok(Math.abs(pin[0] - pin0[0] - (finger[0] - home[0])) < 1 && Math.abs(pin[1] - pin0[1] - (finger[1] - home[1])) < 1,
      `the pin's screen point moved as the knob did: ${pin0} to ${pin}`);
    await touch('touchEnd');
    await frames(2);
    assert.deepEqual(object(await state(), 'Cursor').pos.slice(0, 2), knob.slice(0, 2), 'lifted, the knob stays');

    const button = toPage(object(s, 'HomeButton').pos);
    await touch('touchStart', button);
    await frames(2);
    await touch('touchEnd');
    await frames(3);
    const back = object(await state(), 'Cursor').pos;
    assert.ok(Math.abs(back[0] - home[0]) < 0.5 && Math.abs(back[1] - home[1]) < 0.5, `HOME puts the knob back: ${back} vs ${home}`);
  });
}

// The page's compiler (emscripten's clang 14, WebAssembly with tail calls) has a fault: for a
// call in tail position that takes a struct by value from memory other than a local variable,
// it copies the struct into the caller's stack frame, releases the frame, then makes the tail
// call with a pointer into the released frame, where the callee's own frame lands. That is how
// the knob once jumped to the middle of the screen. This finds such calls in the page's
// finished wasm: its code is compiled at link time (the objects are bitcode), so that is
// where the calls the browser runs are made.
const objdump = findObjdump();
test('page build: no tail call passes a pointer into a stack frame it has released', { skip: !objdump && 'llvm-objdump is not installed' }, () => {
  const wasm = join(root, 'build-web', 'ballast.wasm');
  assert.ok(existsSync(wasm), `the page's wasm is there (${wasm})`);
  const objects = [wasm];
  const faults = [];
  for (const obj of objects) {
    const text = execFileSync(objdump, ['-d', obj], { encoding: 'utf8', maxBuffer: 256 << 20 });
    let func = '';
    const recent = [];
    for (const line of text.split('\n')) {
      const head = /^[0-9a-f]+ <(.*)>:$/.exec(line);
      if (head) { func = head[1]; recent.length = 0; continue; }
      const ins = line.split('\t').slice(-2).map((x) => x.trim()).join(' ').trim();
      if (!ins) continue;
      if (/^return_call/.test(ins)) {
        // "local.get F; i32.const N; i32.add; global.set 0" releases the frame held in F;
        // a local.get F after it, before the call, passes a pointer into it.
        const k = recent.findLastIndex((x) => x.startsWith('global.set 0'));
        if (k >= 3) {
          const frame = recent[k - 3];
          if (frame.startsWith('local.get') && recent.slice(k + 1).includes(frame)) faults.push(`${func}`);
        }
      }
      recent.push(ins);
      if (recent.length > 12) recent.shift();
    }
  }
  assert.deepEqual(faults, [], 'pass the struct by reference, or make the call no tail call');
});

// emscripten brings LLVM 14 with it, whose objdump has a versioned name only.
function findObjdump() {
  for (const tool of ['llvm-objdump', 'llvm-objdump-14', '/usr/lib/llvm-14/bin/llvm-objdump']) {
    try { execFileSync(tool, ['--version'], { stdio: 'ignore' }); return tool; } catch { /* the next */ }
  }
  return null;
}
