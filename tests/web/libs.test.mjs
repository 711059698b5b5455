// Runs the web build's library check (tests/web/libs_check.cpp, built by build-web.sh into
// build-web/) under node.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { root } from './lib/server.mjs';
import { runWasmScript } from './lib/node-wasm.mjs';

test('the web build\'s libraries work on one thread: utf8proc, the texture scaler, saving', () => {
  assert.match(runWasmScript(join(root, 'build-web', 'web_libs_check.js')), / 0 failed/);
});
