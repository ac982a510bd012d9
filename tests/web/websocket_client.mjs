// The little of WebSocket (RFC 6455) a test client needs, over Node's http
// upgrade: text messages both ways, masked as a client must, fragments
// joined, pings answered. Node 20 keeps its own WebSocket behind a flag.
import { request } from "node:http";
import { randomBytes } from "node:crypto";

export function connectWebSocket(url, onMessage) {
  const { hostname, port, pathname, search } = new URL(url);
  return new Promise((resolve, reject) => {
    const req = request({
      host: hostname,
      port,
      path: pathname + search,
      headers: {
        Connection: "Upgrade",
        Upgrade: "websocket",
        "Sec-WebSocket-Version": "13",
        "Sec-WebSocket-Key": randomBytes(16).toString("base64"),
      },
    });
    req.on("error", reject);
    req.on("response", (res) => reject(new Error(`${url}: HTTP ${res.statusCode}, not an upgrade`)));
    req.on("upgrade", (res, socket, head) => {
      socket.setNoDelay(true);
      let buffered = head;
      let parts = [];
      const write = (opcode, payload) => {
        const mask = randomBytes(4);
        const n = payload.length;
        const header = n < 126 ? Buffer.alloc(2) : n < 65536 ? Buffer.alloc(4) : Buffer.alloc(10);
        header[0] = 0x80 | opcode;
        if (n < 126) header[1] = 0x80 | n;
        else if (n < 65536) (header[1] = 0x80 | 126), header.writeUInt16BE(n, 2);
        else (header[1] = 0x80 | 127), header.writeBigUInt64BE(BigInt(n), 2);
        const body = Buffer.from(payload);
        for (let i = 0; i < n; i++) body[i] ^= mask[i & 3];
        socket.write(Buffer.concat([header, mask, body]));
      };
      socket.on("data", (chunk) => {
        buffered = Buffer.concat([buffered, chunk]);
        for (;;) {
          if (buffered.length < 2) return;
          const fin = buffered[0] & 0x80, opcode = buffered[0] & 0x0f;
          let n = buffered[1] & 0x7f, at = 2;
          if (n === 126) {
            if (buffered.length < 4) return;
            (n = buffered.readUInt16BE(2)), (at = 4);
          } else if (n === 127) {
            if (buffered.length < 10) return;
            (n = Number(buffered.readBigUInt64BE(2))), (at = 10);
          }
          if (buffered.length < at + n) return;
          const payload = buffered.subarray(at, at + n);
          buffered = buffered.subarray(at + n);
          if (opcode === 0x9) write(0xa, payload);
          else if (opcode === 0x8) socket.end();
          else if (opcode === 0x1 || opcode === 0x0) {
            parts.push(payload);
            if (fin) {
              const text = Buffer.concat(parts).toString("utf8");
              parts = [];
              onMessage(text);
            }
          }
        }
      });
      const closed = new Promise((r) => socket.on("close", r));
      resolve({
        send: (text) => write(0x1, Buffer.from(text, "utf8")),
        close: () => {
          socket.destroy();
          return closed;
        },
        closed,
      });
    });
    req.end();
  });
}
