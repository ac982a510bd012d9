// The game's own sounds as the page plays them: the samples of a WAV from
// data/ (16-bit mono, data from byte 44, as the asset generator writes
// them), scaled as Web Audio's floats.
import { readFileSync } from "node:fs";
import { join, resolve } from "node:path";

const SOURCE_DIR = resolve(new URL("../..", import.meta.url).pathname);

export function soundSamples(name) {
  const wav = readFileSync(join(SOURCE_DIR, "data", name));
  const samples = [];
  for (let i = 44; i + 1 < wav.length; i += 2) samples.push(wav.readInt16LE(i) / 32768);
  return samples;
}
