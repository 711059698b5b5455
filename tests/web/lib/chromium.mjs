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

// Rejects when `promise` has not settled within `ms`: no wait of the test is unbounded.
export function bounded(promise, ms, what) {
  let timer;
  const limit = new Promise((_, reject) => { timer = setTimeout(() => reject(new Error(`${what}: no answer within ${ms} ms`)), ms); });
  return Promise.race([promise, limit]).finally(() => clearTimeout(timer));
}

// Browsers still running, ended on every way out of the process.
const running = new Set();
const stopAll = () => { for (const stop of running) stop(); };
process.on('exit', stopAll);
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) process.on(signal, () => { stopAll(); process.exit(1); });
// A whole test file ends within this many seconds, whatever hangs.
const LIMIT_S = Number(process.env.BALLAST_WEB_TEST_LIMIT || 480);

export async function launchChromium() {
  const profile = mkdtempSync(join(tmpdir(), 'ballast-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-dev-shm-usage', '--mute-audio', '--autoplay-policy=no-user-gesture-required',
    `--user-data-dir=${profile}`, '--remote-debugging-port=0', '--window-size=375,667', 'about:blank'];
  if (process.getuid?.() === 0) args.unshift('--no-sandbox'); // root cannot use the sandbox
  // detached: a group of its own. Debian's wrapper does not exec, so ending the wrapper's
  // pid alone would leave the browser running.
  const child = spawn(findChromium(), args, { detached: true, stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (d) => { stderr = (stderr + d).slice(-4000); });
  child.on('error', (e) => { stderr += `\n${e.message}`; });
  let stopped = false;
  const stop = () => {
    if (stopped) return;
    stopped = true;
    running.delete(stop);
    try { process.kill(-child.pid, 'SIGKILL'); } catch { /* gone already */ }
    // The browser may still be writing as it dies: a few tries.
    rmSync(profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 100 });
  };
  running.add(stop);
  const watchdog = setTimeout(() => {
    console.error(`the web test ran past ${LIMIT_S} s: stopping the browser`);
    stopAll();
    process.exit(1);
  }, LIMIT_S * 1000);
  watchdog.unref();
  try {
    const portFile = join(profile, 'DevToolsActivePort');
    for (let i = 0; i < 300 && !existsSync(portFile); i++) {
      if (child.exitCode !== null || child.pid === undefined) break;
      await sleep(100);
    }
    if (!existsSync(portFile)) throw new Error(`Chromium did not start:\n${stderr.slice(-1500)}`);
    await sleep(50); // the file is written in two steps
    const port = Number(readFileSync(portFile, 'utf8').split('\n')[0]);
    const target = await bounded(CDP.New({ port }), 10000, 'opening a tab in Chromium');
    const client = await bounded(CDP({ port, target }), 10000, 'connecting to Chromium');
    return { client, port, stop, stderr: () => stderr };
  } catch (e) {
    stop();
    throw e;
  }
}
