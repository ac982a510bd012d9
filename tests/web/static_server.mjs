// Serves a folder on 127.0.0.1 only, at a port the system picks.
//
// A test may stand in for a broken host: answer(path) returns undefined to
// serve the file, or { status } (an error status), { reset: true } (the
// connection dropped before an answer) or { body } (other bytes).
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
      response.end(body);
    } catch (e) {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}
