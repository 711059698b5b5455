// Starts the system's Chromium headless in a process group of its own, with an empty
// profile, and connects to it through the DevTools protocol. Never downloads a browser.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, readFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import CDP from 'chrome-remote-interface';

// BALLAST_CHROMIUM names the browser; otherwise the first of these on PATH.
export function findChromium() {
  if (process.env.BALLAST_CHROMIUM) return process.env.BALLAST_CHROMIUM;
  for (const name of ['chromium', 'chromium-headless-shell', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* not this one */ }
  }
  throw new Error('no Chromium found: install Debian\'s chromium or set BALLAST_CHROMIUM');
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function launchChromium() {
  const profile = mkdtempSync(join(tmpdir(), 'ballast-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-dev-shm-usage', '--mute-audio', '--autoplay-policy=no-user-gesture-required',
    `--user-data-dir=${profile}`, '--remote-debugging-port=0', '--window-size=375,667', 'about:blank'];
  if (process.geteuid && process.geteuid() === 0) args.unshift('--no-sandbox'); // root cannot use the sandbox
  // detached: a group of its own. Debian's wrapper does not exec, so ending the wrapper's
  // pid alone would leave the browser running.
  const child = spawn(findChromium(), args, { detached: true, stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (d) => { stderr = (stderr + d).slice(-4000); });
  const stop = () => {
    try { process.kill(-child.pid, 'SIGKILL'); } catch { /* gone already */ }
    rmSync(profile, { recursive: true, force: true });
  };
  const portFile = join(profile, 'DevToolsActivePort');
  for (let i = 0; i < 300 && !existsSync(portFile); i++) {
    if (child.exitCode !== null) break;
    await sleep(100);
  }
  if (!existsSync(portFile)) {
    stop();
    throw new Error(`Chromium did not start:\n${stderr}`);
  }
  await sleep(50); // the file is written in two steps
  const port = Number(readFileSync(portFile, 'utf8').split('\n')[0]);
  const target = await CDP.New({ port });
  const client = await CDP({ port, target });
  return { client, port, stop, stderr: () => stderr };
}
