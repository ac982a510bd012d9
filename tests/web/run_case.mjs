// The one way a browser test script runs its cases, in any of the three
// engines (browsers.mjs):
//
//   node SCRIPT WEB_BUILD_DIR ENGINE CASE [OUTPUT_DIR]
//   node SCRIPT --list      (one "CASE ENGINE" line per case and engine)
//
// It serves the web build, starts the engine, runs the named case, and on
// failure prints the reason with the page's last console lines. A case an
// engine cannot run is written except({ engine: "why" }, case): there it
// prints that reason and exits with SKIPPED, which CTest reports as skipped,
// never as passed. CMake makes its tests from --list, so a case is added
// in its script and nowhere else.
import { mkdirSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { ENGINES, launch } from "./browsers.mjs";
import { serveFolder } from "./static_server.mjs";

export const SKIPPED = 77;

export const [webDir, engine, caseName, outputDir] = process.argv.slice(2);

export function except(reasons, run) {
  run.except = reasons;
  return run;
}

export function check(condition, message) {
  if (!condition) throw new Error(message);
}

// A screenshot kept for a person to look at, named by engine.
export function save(name, png) {
  if (!outputDir) return;
  mkdirSync(outputDir, { recursive: true });
  writeFileSync(join(outputDir, `${engine}_${name}`), png);
}

export function consoleErrors(page) {
  return [...page.console.filter((m) => m.type === "error" || m.type === "assert").map((m) => m.text), ...page.errors];
}

export async function runCases(script, cases) {
  if (webDir === "--list") {
    for (const name of Object.keys(cases)) for (const e of ENGINES) console.log(`${name} ${e}`);
    process.exit(0);
  }
  if (!cases[caseName] || !ENGINES.includes(engine)) {
    console.error(`usage: ${script} WEB_BUILD_DIR (${ENGINES.join("|")}) (${Object.keys(cases).join("|")}) [OUTPUT_DIR]`);
    process.exit(2);
  }
  const reason = (cases[caseName].except || {})[engine];
  if (reason) {
    console.log(`${caseName} in ${engine}: skipped: ${reason}`);
    process.exit(SKIPPED);
  }
  const server = await serveFolder(resolve(webDir));
  const browser = await launch(engine);
  let status = 0;
  try {
    await cases[caseName](browser, server);
    console.log(`${caseName} in ${engine}: passed`);
  } catch (error) {
    console.error(`${caseName} in ${engine}: ${error.message}`);
    const tail = browser.page.console.slice(-20).map((m) => `  console.${m.type}: ${m.text}`).join("\n");
    if (tail) console.error(tail);
    status = 1;
  } finally {
    await browser.close();
    server.close();
  }
  process.exit(status);
}
