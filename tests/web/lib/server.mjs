// Starts ./scripts/serve-web.sh (or web/serve.py) on a free port of 127.0.0.1.
import { spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { join } from 'node:path';

export const root = join(fileURLToPath(import.meta.url), '..', '..', '..', '..');

// `folder`: another copy of the page, served by web/serve.py itself.
export function startServer(folder) {
  const [command, args] = folder ? ['python3', [join(root, 'web', 'serve.py'), folder]] : [join(root, 'scripts', 'serve-web.sh'), []];
  const child = spawn(command, [...args, '--port', '0', '--quiet'], { detached: true, stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  const stop = () => { try { process.kill(-child.pid, 'SIGTERM'); } catch { /* gone */ } };
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => { stop(); reject(new Error(`serve-web did not start: ${out}`)); }, 10000);
    const onData = (d) => {
      out += d;
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
      if (m) { clearTimeout(timer); resolve({ url: `http://127.0.0.1:${m[1]}`, stop }); }
    };
    child.stdout.on('data', onData);
    child.stderr.on('data', onData);
    child.on('exit', (code) => { clearTimeout(timer); reject(new Error(`serve-web stopped (${code}): ${out}`)); });
  });
}
