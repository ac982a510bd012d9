#!/usr/bin/env python3
"""Writes the fuzzers' seed corpus: a few tiny WAV and PNG files made here.

Each seed is a valid or nearly valid file of a different shape, so the
fuzzers start from inputs that pass the first checks and reach deep code.
Run from anywhere; writes fuzz/corpus/wav and fuzz/corpus/png.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def wav(samples, extra_fmt=b"", fmt_size=16, audio_format=1, list_chunk=b""):
    data = struct.pack("<%dh" % len(samples), *samples)
    fmt = struct.pack("<HHIIHH", audio_format, 1, 48000, 96000, 2, 16) + extra_fmt
    body = b"WAVE" + b"fmt " + struct.pack("<I", fmt_size) + fmt + list_chunk
    body += b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def chunk(kind, payload):
    return struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", zlib.crc32(kind + payload))


def png(width, height, color_type, bit_depth, rows, plte=b"", trns=b"", interlace=0, raw=None):
    ihdr = struct.pack(">IIBBBBB", width, height, bit_depth, color_type, 0, 0, interlace)
    if raw is None:
        raw = b"".join(bytes([f]) + r for f, r in rows)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
    if plte:
        out += chunk(b"PLTE", plte)
    if trns:
        out += chunk(b"tRNS", trns)
    out += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    return out


def adam7_raw(width, height, bpp, pixel):
    """Raw filtered scanlines of an Adam7-interlaced 8-bit image."""
    passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
    raw = b""
    for x0, y0, dx, dy in passes:
        for y in range(y0, height, dy):
            xs = range(x0, width, dx)
            if not xs:
                continue
            raw += b"\x00" + b"".join(pixel(x, y) for x in xs)
    return raw


def write(folder, name, data):
    path = os.path.join(HERE, "corpus", folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    write("wav", "mono_8_samples.wav", wav([0, 1000, -1000, 32767, -32768, 5, -5, 0]))
    write("wav", "empty_data.wav", wav([]))
    write("wav", "odd_data.wav", wav([1, 2, 3])[:-1])
    write("wav", "too_small.wav", wav([])[:43])
    write("wav", "list_chunk.wav", wav([7, 7], list_chunk=b"LIST" + struct.pack("<I", 4) + b"INFO"))
    write("wav", "extensible.wav", wav([1], extra_fmt=b"\x00" * 24, fmt_size=40, audio_format=-2 & 0xFFFF))

    write("png", "rgba_1x1.png", png(1, 1, 6, 8, [(0, b"\x10\x20\x30\xff")]))
    write("png", "gray_2x2.png", png(2, 2, 0, 8, [(0, b"\x00\xff"), (2, b"\x10\x10")]))
    write("png", "rgb_3x2_filters.png", png(3, 2, 2, 8, [(1, b"\x01\x02\x03" * 3), (4, b"\x09\x08\x07" * 3)]))
    write("png", "palette_trns_4x1.png",
          png(4, 1, 3, 2, [(0, b"\x1b")], plte=b"\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\xff",
              trns=b"\x80\xff"))
    write("png", "gray_alpha_16bit_2x1.png", png(2, 1, 4, 16, [(3, b"\x12\x34\xff\xff\x56\x78\x00\x00")]))
    write("png", "gray_1bit_9x1.png", png(9, 1, 0, 1, [(0, b"\xaa\x80")]))
    write("png", "interlaced_rgba_9x9.png",
          png(9, 9, 6, 8, None, interlace=1,
              raw=adam7_raw(9, 9, 4, lambda x, y: bytes([x * 20, y * 20, (x + y) * 10, 255]))))


if __name__ == "__main__":
    main()
