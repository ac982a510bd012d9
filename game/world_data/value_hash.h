// A 64-bit FNV-1a hash folded value by value, for telling two runs apart.
//
// Every value goes in as its own bytes in little-endian order, whatever the
// machine: integers by their width, floats by their IEEE-754 bits, so the
// same values give the same hash on x86-64 and in WebAssembly, from gcc or
// clang. Callers fold field values, never records: a record's padding and
// its pointers differ between platforms. Not for security; nothing here
// resists a chosen collision.
#pragma once

#include <cstdint>
#include <cstring>

struct ValueHash {
    uint64_t value;
};

constexpr uint64_t VALUE_HASH_START = 0xcbf29ce484222325ull;
constexpr uint64_t VALUE_HASH_PRIME = 0x100000001b3ull;

inline ValueHash value_hash_start() {
    return ValueHash{VALUE_HASH_START};
}

// The low `bytes` bytes of v, lowest first.
inline void fold_little_endian(ValueHash* h, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        h->value ^= (v >> (8 * i)) & 0xffu;
        h->value *= VALUE_HASH_PRIME;
    }
}

inline void fold_u8(ValueHash* h, uint8_t v) {
    fold_little_endian(h, v, 1);
}
inline void fold_bool(ValueHash* h, bool v) {
    fold_little_endian(h, v ? 1u : 0u, 1);
}
inline void fold_u16(ValueHash* h, uint16_t v) {
    fold_little_endian(h, v, 2);
}
inline void fold_u32(ValueHash* h, uint32_t v) {
    fold_little_endian(h, v, 4);
}
inline void fold_i32(ValueHash* h, int32_t v) {
    fold_little_endian(h, static_cast<uint32_t>(v), 4);
}
inline void fold_u64(ValueHash* h, uint64_t v) {
    fold_little_endian(h, v, 8);
}
inline void fold_f32(ValueHash* h, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    fold_little_endian(h, bits, 4);
}
