// Lighthouse's mobile performance for several builds of the page, their runs
// interleaved (A, B, C, A, B, C, ...) so that a shared machine's load falls
// on each alike: the way to tell what one change gained when a single run
// moves by ten points with the load.
//
//   node bench/web_lighthouse_ab.mjs RUNS WEB_DIR...
//
// Each folder's top-level files are served as make web-dist's zip serves
// them (web_audit.mjs). Prints one line a run (the score, first and largest
// contentful paint, total blocking time, speed index, load average), then
// the medians of each folder.
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { brotliCompressSync, constants } from "node:zlib";
import { lighthouseScores, scratchHome, serveAudited } from "../tests/web/audit/page_audit.mjs";

const [runsText, ...dirs] = process.argv.slice(2);
const runs = Number(runsText);
if (!runs || dirs.length === 0) {
  console.error("usage: node bench/web_lighthouse_ab.mjs RUNS WEB_DIR...");
  process.exit(2);
}
const scratch = scratchHome();
const folders = [];
const servers = [];
for (const dir of dirs) {
  const folder = mkdtempSync(join(tmpdir(), "quillet-ab-"));
  for (const name of readdirSync(resolve(dir))) {
    const from = join(resolve(dir), name);
    if (!statSync(from).isFile()) continue;
    cpSync(from, join(folder, name));
    if (/\.(png|br|gz)$/.test(name) || statSync(from).size < 4096) continue;
    writeFileSync(join(folder, `${name}.br`),
                  brotliCompressSync(readFileSync(from), { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }));
  }
  folders.push(folder);
  servers.push(await serveAudited(folder));
}

const load = () => Number(readFileSync("/proc/loadavg", "utf8").split(" ")[0]);
const rows = dirs.map(() => []);
try {
  for (let run = 0; run < runs; ++run) {
    for (let i = 0; i < dirs.length; ++i) {
      const { scores, lhr } = await lighthouseScores(servers[i].url, "mobile", ["performance"]);
      const audits = lhr.audits;
      const row = {
        performance: scores.performance,
        fcp_ms: audits["first-contentful-paint"].numericValue,
        lcp_ms: audits["largest-contentful-paint"].numericValue,
        tbt_ms: audits["total-blocking-time"].numericValue,
        speed_index_ms: audits["speed-index"].numericValue,
        load: load(),
      };
      rows[i].push(row);
      console.log(`run ${dirs[i]} ${Object.entries(row).map(([k, v]) => `${k}=${Math.round(v * 100) / 100}`).join(" ")}`);
    }
  }
} finally {
  for (const server of servers) await server.close();
  for (const folder of folders) rmSync(folder, { recursive: true, force: true });
  scratch.remove();
}
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
for (let i = 0; i < dirs.length; ++i) {
  const keys = Object.keys(rows[i][0]);
  console.log(`median ${dirs[i]} ${keys.map((k) => `${k}=${Math.round(median(rows[i].map((r) => r[k])) * 100) / 100}`).join(" ")}` +
              ` (performance runs: ${rows[i].map((r) => r.performance).join(", ")})`);
}
process.exit(0);
