// The page on a phone's network, and the web's audits of it: Lighthouse's
// four scores on its mobile and desktop profiles, and the first frame under
// the mobile profile's network and CPU (150 ms, 1.6 Mbit/s, 4 times slower)
// beside a floor page (web_floor.html: one WebGL canvas cleared each frame),
// with the bytes sent before the first frame and in all.
//
//   node bench/web_audit.mjs WEB_BUILD_DIR [RUNS]
//
// The build is served as make web-dist's zip serves it: a copy of the
// folder with a .br copy beside each file the zip compresses (4 KiB or
// more, not a PNG). Prints "web_audit NAME VALUE" lines, medians over RUNS.
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { brotliCompressSync, constants } from "node:zlib";
import {
  lighthouseScores, scratchHome, serveAudited, throttledFirstFrame,
} from "../tests/web/audit/page_audit.mjs";

const [webDirArgument, runsText] = process.argv.slice(2);
const runs = Number(runsText || 3);
const benchDir = dirname(new URL(import.meta.url).pathname);
const scratch = scratchHome();
const folder = mkdtempSync(join(tmpdir(), "quillet-audit-"));
cpSync(resolve(webDirArgument), folder, { recursive: true });
for (const name of readdirSync(folder)) {
  const path = join(folder, name);
  if (!statSync(path).isFile() || /\.(png|br|gz)$/.test(name) || statSync(path).size < 4096) continue;
  writeFileSync(`${path}.br`, brotliCompressSync(readFileSync(path), { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }));
}
cpSync(join(benchDir, "web_floor.html"), join(folder, "web_floor.html"));

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const server = await serveAudited(folder);
try {
  // The throttled first frames first: a Chromium started after Lighthouse's
  // runs here sometimes never draws the throttled page's first frame.
  const game = [], floor = [];
  for (let run = 0; run < runs; ++run) {
    game.push(await throttledFirstFrame(server, scratch.home, "", "window.Module && window.Module.firstFrameAt"));
    floor.push(await throttledFirstFrame(server, scratch.home, "web_floor.html", "window.floorFirstFrame"));
  }
  console.log(`web_audit mobile_first_frame_ms ${Math.round(median(game.map((g) => g.firstFrameMs)))}`);
  console.log(`web_audit mobile_floor_first_frame_ms ${Math.round(median(floor.map((g) => g.firstFrameMs)))}`);
  console.log(`web_audit bytes_before_first_frame ${median(game.map((g) => g.bytesBefore))}`);
  console.log(`web_audit bytes_first_visit ${median(game.map((g) => g.bytesAll))}`);
  for (const answer of game[0].answers) console.log(`web_audit answer ${answer.path} ${answer.bytes}`);
  const categories = ["performance", "accessibility", "best-practices", "seo"];
  for (const formFactor of ["mobile", "desktop"]) {
    const perRun = [];
    for (let run = 0; run < runs; ++run) perRun.push(await lighthouseScores(server.url, formFactor, categories));
    for (const name of categories) {
      console.log(`web_audit lighthouse_${formFactor}_${name} ${median(perRun.map((r) => r.scores[name]))}`);
    }
    const lcp = perRun.map((r) => r.lhr.audits["largest-contentful-paint"].numericValue);
    console.log(`web_audit lighthouse_${formFactor}_lcp_ms ${Math.round(median(lcp))}`);
    const tbt = perRun.map((r) => r.lhr.audits["total-blocking-time"].numericValue);
    console.log(`web_audit lighthouse_${formFactor}_tbt_ms ${Math.round(median(tbt))}`);
    for (const [name, list] of Object.entries(perRun[0].failing)) {
      if (list.length) console.log(`web_audit lighthouse_${formFactor}_${name}_short_of ${list.join("; ")}`);
    }
  }
} finally {
  await server.close();
  rmSync(folder, { recursive: true, force: true });
  scratch.remove();
}
