// Runs the web build's library check (tests/web/libs_check.cpp, built by build-web.sh into
// build-web/) under node.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { root } from './lib/server.mjs';

test('the web build\'s libraries work on one thread: utf8proc, the texture scaler, saving', () => {
  let text;
  try {
    text = execFileSync('node', [join(root, 'build-web', 'web_libs_check.js')], { encoding: 'utf8' });
  } catch (e) {
    assert.fail(`${e.stdout}${e.stderr}`);
  }
  assert.match(text, / 0 failed/);
});
