// The one way a browser test script runs a case: serve the web build, start
// Chromium, run the named case, and on failure print the reason with the
// page's last console lines. Exits with the case's status.
import { resolve } from "node:path";
import { Browser } from "./devtools_pipe.mjs";
import { serveFolder } from "./static_server.mjs";

export async function runCase(script, cases, webDir, caseName) {
  if (!cases[caseName]) {
    console.error(`usage: ${script} WEB_BUILD_DIR (${Object.keys(cases).join("|")}) [OUTPUT_DIR]`);
    process.exit(2);
  }
  const server = await serveFolder(resolve(webDir));
  const browser = await Browser.launch();
  let status = 0;
  try {
    await cases[caseName](browser, server);
    console.log(`${caseName}: passed`);
  } catch (error) {
    console.error(`${caseName}: ${error.message}`);
    const tail = browser.page.console.slice(-20).map((m) => `  console.${m.type}: ${m.text}`).join("\n");
    if (tail) console.error(tail);
    status = 1;
  } finally {
    await browser.close();
    server.close();
  }
  process.exit(status);
}
