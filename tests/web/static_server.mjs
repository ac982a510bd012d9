// Serves a folder on 127.0.0.1 only, at a port the system picks.
//
// A test may stand in for a broken host: answer(path) returns undefined to
// serve the file, or { status } (an error status), { reset: true } (the
// connection dropped before an answer), { body } (other bytes) or { rate }
// (the file, sent at that many bytes a second, as over a slow link; with
// holdAt and until, it stops after holdAt bytes until the promise settles).
//
// A script set with setPreload is written into every HTML page served, as
// the first thing in its head: for a browser whose protocol cannot run a
// script before the page's own (classic WebDriver).
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize } from "node:path";

// The types a host must send (HOSTING.md), shared with the audits' server.
export const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".css": "text/css",
  ".js": "text/javascript",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
  ".txt": "text/plain",
};

let preload = "";
export function setPreload(script) {
  preload = script;
}

// The page with the preload script first in its head (the page as it is
// when there is none).
export function withPreload(html) {
  if (!preload) return html;
  const tag = `<script>${preload.replace(/<\/script/gi, "<\\/script")}</script>`;
  const text = html.toString("utf8");
  const head = /<head[^>]*>/i.exec(text);
  const at = head ? head.index + head[0].length : 0;
  return Buffer.from(text.slice(0, at) + tag + text.slice(at), "utf8");
}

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
      let body = instead && instead.body ? instead.body : await readFile(file);
      if (extname(file) === ".html") body = withPreload(body);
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
