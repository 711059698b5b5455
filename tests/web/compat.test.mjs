// Builds tests/web/compat_check.cpp with the web build's compiler and shims and runs it under
// node, and with the desktop's compiler as the reference.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { root } from './lib/server.mjs';
import { runWasmScript } from './lib/node-wasm.mjs';

test('the libc++ 13 shims behave as the standard says', () => {
  const dir = mkdtempSync(join(tmpdir(), 'ballast-compat-'));
  try {
    const out = join(dir, 'compat_check.js');
    const env = { ...process.env, NODE_PATH: ['/usr/share/nodejs', process.env.NODE_PATH].filter(Boolean).join(':') };
    execFileSync('em++', ['-std=c++20', '-O1', '-fwasm-exceptions', '-Wno-deprecated-experimental-coroutine',
      '-I', join(root, 'web', 'compat', 'include'), join(root, 'tests', 'web', 'compat_check.cpp'),
      '-sENVIRONMENT=node', '-sWASM_ASYNC_COMPILATION=0', '-o', out], { env, stdio: ['ignore', 'inherit', 'inherit'], timeout: 300000 });
    assert.match(runWasmScript(out), / 0 failed/);
    // The table is the standard's: the desktop's libstdc++ passes it as it stands.
    const native = join(dir, 'compat_check');
    execFileSync('c++', ['-std=c++20', join(root, 'tests', 'web', 'compat_check.cpp'), '-o', native], { timeout: 300000 });
    assert.match(execFileSync(native, { encoding: 'utf8', timeout: 60000 }), / 0 failed/);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
