// The game's sound on the browser's audio thread (web_audio.cpp feeds it).
//
// The page posts each mixed buffer as {left, right} (Float32Array, 48 kHz);
// this processor plays them back to back as the audio thread asks, and
// silence whenever none is queued. The audio thread pulls: a buffer that
// arrives late is heard late, after a gap, but never cut, skipped or laid
// over another, whatever the page's view of the context's clock. "flush"
// drops what is queued. Every few blocks, and after each message, it tells
// the page how many frames it has received and how many of them it has
// played, which is all the page needs to know how much is queued.
"use strict";

const REPORT_EVERY_BLOCKS = 4;

registerProcessor("quillet-output", class extends AudioWorkletProcessor {
  constructor() {
    super();
    this.queue = [];
    this.at = 0;  // frames of queue[0] already played
    this.received = 0;
    this.played = 0;
    this.blocks = 0;
    this.port.onmessage = (event) => {
      if (event.data === "flush") {
        for (const buffer of this.queue) this.played += buffer.left.length;
        this.played -= this.at;
        this.queue = [];
        this.at = 0;
      } else {
        this.queue.push(event.data);
        this.received += event.data.left.length;
      }
      this.report();
    };
  }

  report() {
    this.port.postMessage({ received: this.received, played: this.played });
  }

  process(inputs, outputs) {
    const [left, right] = outputs[0];
    let filled = 0;
    while (filled < left.length && this.queue.length > 0) {
      const buffer = this.queue[0];
      const n = Math.min(left.length - filled, buffer.left.length - this.at);
      left.set(buffer.left.subarray(this.at, this.at + n), filled);
      if (right) right.set(buffer.right.subarray(this.at, this.at + n), filled);
      filled += n;
      this.at += n;
      if (this.at === buffer.left.length) {
        this.queue.shift();
        this.at = 0;
      }
    }
    this.played += filled;
    if (++this.blocks % REPORT_EVERY_BLOCKS === 0) this.report();
    return true;
  }
});
