// What the browser tests ask of their page over the DevTools protocol.
import { bounded, launchChromium } from './chromium.mjs';

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The value of `expression` in the page, awaited when it is a promise; an exception in the
// page becomes an error here, and a page that does not answer in 15 s fails the call.
export async function evaluateIn(cdp, expression) {
  const r = await bounded(cdp.Runtime.evaluate({ expression, returnByValue: true, awaitPromise: true }), 15000,
    expression.slice(0, 60));
  if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description}`);
  return r.result.value;
}

// Asks `check` every 30 ms until it gives a truthy value, which it returns; after `ms` it fails
// naming `what`, and what `last()` says of the last answer when given.
export async function until(what, check, ms = 10000, last = null) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await check();
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}${last ? `; last: ${last()}` : ''}`);
    await sleep(30);
  }
}

// Chromium with its page set up as `phone` (size, pixel ratio, touch), and the page's uncaught
// exceptions on the test's console.
export async function startPhoneBrowser(phone) {
  const browser = await launchChromium();
  const cdp = browser.client;
  await cdp.Page.enable();
  await cdp.Runtime.enable();
  cdp.Runtime.exceptionThrown((e) => console.error('page error:', e.exceptionDetails.exception?.description));
  await cdp.Emulation.setDeviceMetricsOverride(phone);
  await cdp.Emulation.setTouchEmulationEnabled({ enabled: true, maxTouchPoints: 5 });
  return browser;
}
