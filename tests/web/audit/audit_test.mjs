// The page as the web's audit tools and a keyboard user find it, in Debian's
// Chromium, one case per run:
//
//   node audit_test.mjs WEB_DIR (lighthouse_mobile|lighthouse_desktop|axe|keyboard)
//   node audit_test.mjs --list
//
// lighthouse_*: accessibility, best practices and SEO at 100 on that
// profile (performance depends on timing: bench/web_audit.mjs measures it).
// axe: no violation of axe-core's rules on a first visit at a laptop's size
// and on a phone upright and sideways (the touch controls showing).
// keyboard: Tab reaches every control, each shows its focus, and How to
// play closes and opens again from the keyboard alone.
import { resolve } from "node:path";
import {
  LAPTOP, PHONE, PHONE_LANDSCAPE, axeViolations, launchPuppeteer, lighthouseScores, scratchHome, serveAudited,
} from "./page_audit.mjs";

const CASES = {
  async lighthouse_mobile(server) {
    await lighthouseAt100(server, "mobile");
  },
  async lighthouse_desktop(server) {
    await lighthouseAt100(server, "desktop");
  },
  async axe(server, home) {
    const found = [];
    for (const [name, viewport] of [["laptop", LAPTOP], ["phone upright", PHONE], ["phone sideways", PHONE_LANDSCAPE]]) {
      for (const v of await axeViolations(server.url, home, viewport)) {
        found.push(`${name}: ${v.id} (${v.help}): ${v.nodes.join(" | ")}`);
      }
    }
    if (found.length) throw new Error(`axe-core violations:\n  ${found.join("\n  ")}`);
  },
  async keyboard(server, home) {
    const browser = await launchPuppeteer(home);
    try {
      const page = await browser.newPage();
      await page.setViewport(LAPTOP);
      await page.goto(server.url, { waitUntil: "load" });
      await page.waitForFunction(() => window.Module && Module.firstFrameAt && !document.getElementById("how-to").hidden,
                                 { timeout: 60000 });
      // Focus: where it is, and whether an outline shows it.
      const focused = () => page.evaluate(() => {
        const e = document.activeElement;
        const style = getComputedStyle(e);
        const name = e.id || `${e.tagName}${e.dataset.action ? "[" + e.dataset.action + "]" : ""}`;
        return { id: name, outline: style.outlineStyle !== "none" && parseFloat(style.outlineWidth) > 0 };
      });
      // Round the page once: every control Tab reaches shows its focus.
      const seen = new Map();
      for (let i = 0; i < 60; ++i) {
        await page.keyboard.press("Tab");
        const f = await focused();
        seen.set(f.id, f.outline);
      }
      for (const id of ["canvas", "how-to-close", "how-to-open"]) {
        if (!seen.has(id)) throw new Error(`Tab never reached #${id}: ${[...seen.keys()].join(", ")}`);
      }
      const unmarked = [...seen].filter(([id, outline]) => !outline && id !== "BODY").map(([id]) => id);
      if (unmarked.length) throw new Error(`no focus outline on ${unmarked.join(", ")}`);
      await page.focus("#how-to-close");
      await page.keyboard.press("Enter");
      if (!(await page.evaluate(() => document.getElementById("how-to").hidden))) {
        throw new Error("Enter on the close button left How to play open");
      }
      await page.focus("#how-to-open");
      await page.keyboard.press("Enter");
      if (await page.evaluate(() => document.getElementById("how-to").hidden)) {
        throw new Error("Enter on How to play did not open it");
      }
      await page.focus("#how-to-close");
      await page.keyboard.press("Escape");
      if (!(await page.evaluate(() => document.getElementById("how-to").hidden))) {
        throw new Error("Escape in How to play left it open");
      }
    } finally {
      await browser.close();
    }
  },
};

async function lighthouseAt100(server, formFactor) {
  const categories = ["accessibility", "best-practices", "seo"];
  const { scores, failing } = await lighthouseScores(server.url, formFactor, categories);
  const short = categories.filter((name) => scores[name] !== 100);
  if (short.length) {
    throw new Error(short.map((name) => `${name} ${scores[name]}: ${failing[name].join("; ")}`).join("\n"));
  }
}

const [webDir, caseName] = process.argv.slice(2);
if (webDir === "--list") {
  for (const name of Object.keys(CASES)) console.log(name);
  process.exit(0);
}
if (!CASES[caseName]) {
  console.error(`usage: audit_test.mjs WEB_DIR (${Object.keys(CASES).join("|")})`);
  process.exit(2);
}
const scratch = scratchHome();
const server = await serveAudited(resolve(webDir));
let status = 0;
try {
  await CASES[caseName](server, scratch.home);
  console.log(`${caseName}: passed`);
} catch (error) {
  console.error(`${caseName}: ${error.message}`);
  status = 1;
} finally {
  await server.close();
  scratch.remove();
}
process.exit(status);
