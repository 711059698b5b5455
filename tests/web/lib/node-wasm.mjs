// Runs a script built for node (-sENVIRONMENT=node) and says what it printed, with the flag
// that turns on WebAssembly tail calls where this node keeps them behind one (node 18).
import { execFileSync } from 'node:child_process';

// A module with one return_call: valid only where tail calls are on.
const TAIL_CALL = 'WebAssembly.validate(new Uint8Array([0,97,115,109,1,0,0,0,1,4,1,96,0,0,3,2,1,0,10,6,1,4,0,0x12,0,11]))';

export function tailCallFlags() {
  const on = (flags) => execFileSync(process.execPath, [...flags, '-p', TAIL_CALL], { encoding: 'utf8' }).trim() === 'true';
  if (on([])) return [];
  if (on(['--experimental-wasm-return_call'])) return ['--experimental-wasm-return_call'];
  throw new Error(`node ${process.version} cannot run WebAssembly tail calls, even with --experimental-wasm-return_call`);
}

// Keeps a failure readable: a minified script is one line of many kilobytes.
export function shorten(text, lines = 30, width = 300) {
  return String(text ?? '').split('\n').slice(-lines).map((l) => (l.length > width ? `${l.slice(0, width)} [... ${l.length - width} more characters]` : l)).join('\n');
}

// Runs SCRIPT under node; returns its output, or throws with the end of what it said.
export function runWasmScript(script) {
  try {
    return execFileSync(process.execPath, [...tailCallFlags(), script], { encoding: 'utf8', timeout: 120000 });
  } catch (e) {
    throw new Error(`${script} failed (${e.signal ?? `exit ${e.status}`}):\n${shorten(`${e.stdout ?? ''}${e.stderr ?? ''}`)}`);
  }
}
