// Serves a folder on 127.0.0.1 only, at a port the system picks.
//
// A test may stand in for a broken host: answer(path) returns undefined to
// serve the file, or { status } (an error status), { reset: true } (the
// connection dropped before an answer), { body } (other bytes) or { rate }
// (the file, sent at that many bytes a second, as over a slow link; with
// holdAt and until, it stops after holdAt bytes until the promise settles).
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize } from "node:path";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".css": "text/css",
  ".js": "text/javascript",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
};

export async function serveFolder(folder, answer = () => undefined) {
  const server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, "http://x").pathname));
    const file = join(folder, path.endsWith("/") ? join(path, "index.html") : path);
    if (!file.startsWith(folder)) {
      response.writeHead(403).end();
      return;
    }
    const type = TYPES[extname(file)] || "application/octet-stream";
    const instead = answer(path);
    if (instead && instead.reset) {
      request.socket.destroy();
      return;
    }
    if (instead && instead.status) {
      response.writeHead(instead.status).end();
      return;
    }
    try {
      const body = instead && instead.body ? instead.body : await readFile(file);
      response.writeHead(200, { "Content-Type": type, "Content-Length": body.length });
      if (instead && instead.rate) {
        const step = Math.max(1, Math.round(instead.rate / 20));
        for (let at = 0; at < body.length && !response.destroyed; at += step) {
          if (instead.until && at >= instead.holdAt) {
            await instead.until;
            instead.until = null;
          }
          response.write(body.subarray(at, at + step));
          await new Promise((r) => setTimeout(r, 50));
        }
      }
      response.end(instead && instead.rate ? undefined : body);
    } catch (e) {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  // Closing also drops kept-alive connections: a closed server answers nothing.
  const close = () =>
    new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    });
  return { url: `http://127.0.0.1:${server.address().port}/`, close };
}
