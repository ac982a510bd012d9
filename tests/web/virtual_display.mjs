// A private Xvfb screen for one browser: Firefox and WebKit draw WebGL only
// in a window here, and a screen of their own keeps parallel runs (and the
// desktop tests' windows) from sharing focus or frames. -displayfd lets the
// server pick a free number itself, so two starts never race for one.
import { spawn } from "node:child_process";

export async function startDisplay({ width = 1920, height = 1080 } = {}) {
  const server = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", `${width}x${height}x24`, "-nolisten", "tcp"], {
    stdio: ["ignore", "ignore", "pipe", "pipe"],
  });
  let stderr = "";
  server.stderr.on("data", (d) => (stderr += d));
  const exited = new Promise((resolve) => server.on("exit", resolve));
  const number = await new Promise((resolve, reject) => {
    let text = "";
    server.stdio[3].on("data", (d) => {
      text += d;
      if (text.includes("\n")) resolve(text.trim());
    });
    exited.then((code) => reject(new Error(`Xvfb exited (${code}): ${stderr}`)));
  });
  return {
    display: `:${number}`,
    async close() {
      if (server.exitCode === null) server.kill("SIGTERM");
      await exited;
    },
  };
}
