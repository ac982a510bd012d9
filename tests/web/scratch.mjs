// Where a browser keeps its profile, and the HOME and XDG folders it is
// given: a fresh folder under QUILLET_BROWSER_SCRATCH (the build tree, set by
// CTest) or the system's temporary folder, never the user's home.
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

export function makeScratch(engine) {
  const parent = process.env.QUILLET_BROWSER_SCRATCH || tmpdir();
  mkdirSync(parent, { recursive: true });
  const dir = mkdtempSync(join(parent, `quillet-${engine}-`));
  for (const sub of ["profile", "home", "data", "config", "cache", "runtime"]) mkdirSync(join(dir, sub), { mode: 0o700 });
  return {
    dir,
    profile: join(dir, "profile"),
    env: {
      HOME: join(dir, "home"),
      XDG_DATA_HOME: join(dir, "data"),
      XDG_CONFIG_HOME: join(dir, "config"),
      XDG_CACHE_HOME: join(dir, "cache"),
      XDG_RUNTIME_DIR: join(dir, "runtime"),
    },
    remove() {
      // Helper processes may still be writing to the profile for a moment.
      try {
        rmSync(dir, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
      } catch (e) {
        console.error(`left ${dir}: ${e.message}`);
      }
    },
  };
}
