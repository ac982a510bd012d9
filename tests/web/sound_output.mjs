// A private PulseAudio server with one null sink, for a browser that plays
// sound only when it has an output (Firefox keeps its AudioContext suspended
// without one). What the page plays can be read back from the sink's
// monitor with parec. The server's socket and state live in the browser's
// scratch folder; the server goes with the browser.
import { spawn, execFile } from "node:child_process";
import { join } from "node:path";

export async function startSoundOutput(scratch) {
  const socket = join(scratch.dir, "pulse.sock");
  const env = { ...process.env, ...scratch.env };
  const server = spawn(
    "pulseaudio",
    ["-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--log-target=stderr",
     "-L", `module-native-protocol-unix socket=${socket} auth-anonymous=1`,
     "-L", "module-null-sink sink_name=quillet rate=48000 channels=2"],
    { stdio: ["ignore", "ignore", "pipe"], env },
  );
  let log = "";
  server.stderr.on("data", (d) => (log += d));
  const exited = new Promise((resolve) => server.on("exit", resolve));
  const pulseServer = `unix:${socket}`;
  // Ready once it answers.
  for (let ready = false; !ready; ) {
    if (server.exitCode !== null) throw new Error(`pulseaudio exited: ${log}`);
    ready = await new Promise((resolve) =>
      execFile("pactl", ["--server", pulseServer, "info"], { env }, (error) => resolve(!error)));
    if (!ready) await new Promise((r) => setTimeout(r, 100));
  }
  return {
    env: { PULSE_SERVER: pulseServer },
    async close() {
      if (server.exitCode === null) server.kill("SIGTERM");
      await exited;
    },
  };
}
