// One way to drive the three browser engines the game is tested in, each
// through a small client of our own for the protocol it speaks:
//   chromium  DevTools protocol over a pipe, headless (devtools_pipe.mjs)
//   firefox   WebDriver BiDi over a WebSocket, a window on Xvfb (webdriver_bidi.mjs)
//   webkit    classic WebDriver over HTTP, MiniBrowser on Xvfb (webdriver_classic.mjs)
//
// launch(engine) gives a browser whose .page offers the same calls in every
// engine: open(url, {width, height, beforeLoad}), evaluate(expression),
// waitFor, waitFrames, key(type, ...KEYS.x), press(...KEYS.x), tap(...KEYS.x),
// screenshot() (PNG of the viewport), resize(width, height), console and
// errors; and close(). .page.engine names the engine. What only one protocol
// can do (Chromium's emulation, say) is reached through that engine's own
// page.send, in a case that says it needs that engine.
import * as chromium from "./devtools_pipe.mjs";
import * as firefox from "./webdriver_bidi.mjs";
import * as webkit from "./webdriver_classic.mjs";

export { KEYS } from "./page_helpers.mjs";

const CLIENTS = { chromium, firefox, webkit };
export const ENGINES = Object.keys(CLIENTS);

export function launch(engine, options = {}) {
  const client = CLIENTS[engine];
  if (!client) throw new Error(`no such engine: ${engine} (${ENGINES.join(", ")})`);
  return client.Browser.launch(options);
}
