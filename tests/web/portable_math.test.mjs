// The game's trigonometry gives the same bits in the page (wasm32, the web build's C
// library) as on the desktop (x86-64, glibc): engine/core/PortableMath.cpp built by each
// compiler, at the game's optimisation, over the same sweep of arguments.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { root } from './lib/server.mjs';
import { runWasmScript } from './lib/node-wasm.mjs';

const sources = [join(root, 'tests', 'web', 'portable_math_bits.cpp'), join(root, 'engine', 'core', 'PortableMath.cpp')];

// "function block portable library" per line: hashes of the bits of a thousand results.
const rows = (text) => text.trim().split('\n').map((l) => l.split(' '));

test('portable sin, cos, tan, acos and atan2 give the same bits on the page and on the desktop', (t) => {
  const dir = mkdtempSync(join(tmpdir(), 'ballast-portable-math-'));
  try {
    const script = join(dir, 'bits.js');
    // emscripten's own tools find their node modules where Debian keeps them.
    const env = { ...process.env, NODE_PATH: ['/usr/share/nodejs', process.env.NODE_PATH].filter(Boolean).join(':') };
    execFileSync('em++', ['-std=c++20', '-O2', '-ffp-contract=off', '-I', root, ...sources, '-sENVIRONMENT=node',
      '-sWASM_ASYNC_COMPILATION=0', '-o', script], { env, stdio: ['ignore', 'inherit', 'inherit'], timeout: 300000 });
    const native = join(dir, 'bits');
    execFileSync('c++', ['-std=c++20', '-O2', '-ffp-contract=off', '-I', root, ...sources, '-o', native], { timeout: 300000 });
    const page = rows(runWasmScript(script));
    const desktop = rows(execFileSync(native, { encoding: 'utf8', timeout: 60000, maxBuffer: 64 << 20 }));
    assert.equal(page.length, desktop.length);
    let libraryDiffers = 0;
    for (let i = 0; i < page.length; i++) {
      const [what, block, portable, library] = page[i];
      assert.deepEqual(page[i].slice(0, 2), desktop[i].slice(0, 2), 'the same arguments');
      assert.equal(portable, desktop[i][2], `${what}, arguments ${block * 1000} to ${block * 1000 + 999} of the sweep: the page and the desktop differ`);
      if (library !== desktop[i][3]) libraryDiffers++;
    }
    // Not asserted: the C libraries are free to differ, and that is why the game does not use them.
    t.diagnostic(`${page.length} blocks of results the same; the two C libraries differed in ${libraryDiffers}`);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
