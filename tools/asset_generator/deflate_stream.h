// A zlib stream (RFC 1950 around RFC 1951 deflate) for the PNG writer:
// LZ77 over a 32 KiB window with hash chains and one step of lazy matching,
// then blocks with their own Huffman codes. It aims at small, repetitive
// images (a palette picture's index rows), not at speed, and it has no
// streaming interface: the whole input goes in at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

std::vector<uint8_t> zlib_compress(const uint8_t* data, size_t size);
