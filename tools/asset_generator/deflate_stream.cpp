// The zlib stream of the PNG writer; see deflate_stream.h.
#include "deflate_stream.h"

#include <algorithm>
#include <queue>
#include <tuple>

namespace {

// The farthest distance the tables can express: the last base, 24577, plus 13 extra bits (8191) is
// 32768.
constexpr int WINDOW = 32768;
constexpr int MIN_MATCH = 3;
constexpr int MAX_MATCH = 258;
constexpr int HASH_BITS = 15;
// Caps the candidates tried at one position, so repetitive input, where many positions share a
// hash, does not make the search quadratic.
constexpr int MAX_CHAIN = 256;
// A match this long is kept without looking one byte further.
constexpr int GOOD_ENOUGH = 64;
// Counted in symbols, not input bytes: one match counts once however many bytes it covers.
constexpr size_t BLOCK_SYMBOLS = 1 << 15;

// Indexed by the length symbol minus 257. Length 20 falls under base 19 at index 12, so it is
// written as symbol 269 and the value 1 in two extra bits.
constexpr int LENGTH_BASE[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int LENGTH_EXTRA[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Distance 100 falls under base 97 at index 13 and is written as that code and the value 3 in five
// extra bits.
constexpr int DISTANCE_BASE[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                   33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                   1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int DISTANCE_EXTRA[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a block's header gives the code-length code's lengths.
constexpr int CODE_LENGTH_ORDER[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// A literal (length 0, value the byte) or a match (length, distance).
struct Symbol {
    uint16_t length;
    // A distance of 32768 still fits the unsigned 16 bits.
    uint16_t value;
};

// Needs a length of at least 3, or the search runs off the table's start. Starting at the top
// gives 258 its own code 28, which has no extra bits, rather than 227 plus 31.
int length_code(int length) {
    int code = 28;
    while (LENGTH_BASE[code] > length) --code;
    return code;
}

int distance_code(int distance) {
    int code = 29;
    while (DISTANCE_BASE[code] > distance) --code;
    return code;
}

std::vector<Symbol> find_matches(const uint8_t* data, size_t size) {
    std::vector<Symbol> symbols;
    // head holds the newest position for each hash and previous links each position to the one
    // before it with the same hash; -1 ends a chain. Positions are int32_t, so the input must stay
    // below 2 GiB.
    std::vector<int32_t> head(size_t{1} << HASH_BITS, -1);
    std::vector<int32_t> previous(size, -1);
    auto hash_at = [&](size_t i) {
        return ((data[i] << 10) ^ (data[i + 1] << 5) ^ data[i + 2]) & ((1 << HASH_BITS) - 1);
    };
    auto insert = [&](size_t i) {
        // The last two positions have no three bytes to hash; longest stops at the same bound.
        if (i + MIN_MATCH > size) return;
        int h = hash_at(i);
        previous[i] = head[h];
        head[h] = static_cast<int32_t>(i);
    };
    struct Match {
        int length, distance;
    };
    auto longest = [&](size_t i) {
        Match best = {0, 0};
        if (i + MIN_MATCH > size) return best;
        int limit = static_cast<int>(std::min<size_t>(MAX_MATCH, size - i));
        int chain = MAX_CHAIN;
        // Chains run from newest to oldest, so the first candidate outside the window ends the
        // search. Position i must not be inserted yet, or it would match itself at distance 0.
        for (int32_t j = head[hash_at(i)]; j >= 0 && i - j <= WINDOW && chain-- > 0; j = previous[j]) {
            const uint8_t* a = data + i;
            const uint8_t* b = data + j;
            // A candidate that differs at this byte cannot beat the best so far. The index stays
            // in range because a match that reaches limit ends the loop.
            if (b[best.length] != a[best.length]) continue;
            int n = 0;
            while (n < limit && a[n] == b[n]) ++n;
            // Strictly longer, so of equal matches the nearest is kept, whose distance needs no
            // more extra bits.
            if (n > best.length) {
                best = {n, static_cast<int>(i - j)};
                if (n == limit) break;
            }
        }
        // Different bytes can share a hash, so a candidate may agree in fewer than three bytes.
        if (best.length < MIN_MATCH) best = {0, 0};
        return best;
    };

    size_t i = 0;
    bool pending = false;
    // While pending is set, held is the match that starts at i - 1, not yet written because one
    // starting at i may be longer.
    Match held = {0, 0};
    while (i < size) {
        Match here = pending && held.length >= GOOD_ENOUGH ? Match{0, 0} : longest(i);
        insert(i);
        if (pending) {
            if (here.length > held.length) {
                // With 3 bytes held and 5 found here, the byte at i - 1 goes out as a literal and
                // the longer match is held in its turn.
                symbols.push_back({0, data[i - 1]});
                held = here;
                ++i;
                continue;
            }
            symbols.push_back({static_cast<uint16_t>(held.length), static_cast<uint16_t>(held.distance)});
            size_t end = i - 1 + held.length;
            // Positions i - 1 and i are already inserted; the rest of the match follows so that
            // later matches can start inside it. With i = 11 and a held length of 5, the match
            // covers 10 to 14 and this inserts 12 to 14.
            for (size_t k = i + 1; k < end; ++k) insert(k);
            i = end;
            pending = false;
        } else if (here.length > 0) {
            held = here;
            pending = true;
            ++i;
        } else {
            symbols.push_back({0, data[i]});
            ++i;
        }
    }
    if (pending)
        symbols.push_back({static_cast<uint16_t>(held.length), static_cast<uint16_t>(held.distance)});
    return symbols;
}

// Huffman code lengths no longer than `limit`: the counts are halved until
// the tree is shallow enough.
std::vector<uint8_t> code_lengths(std::vector<uint32_t> counts, int limit) {
    const int n = static_cast<int>(counts.size());
    std::vector<uint8_t> lengths(n, 0);
    for (;;) {
        using Node = std::tuple<uint64_t, int>;  // weight, node: ties broken by node, so the output is fixed
        std::priority_queue<Node, std::vector<Node>, std::greater<Node>> queue;
        std::vector<int> parent;
        // Nodes 0 to n - 1 are the symbols and joined nodes are numbered from n, so parent is
        // indexed by node. Unused symbols get an entry but never enter the queue.
        for (int s = 0; s < n; ++s) {
            parent.push_back(-1);
            if (counts[s] > 0) queue.push({counts[s], s});
        }
        if (queue.empty()) return lengths;
        // A lone symbol would be the root, at depth 0, and so have no bits to write; it gets one.
        if (queue.size() == 1) {
            lengths[std::get<1>(queue.top())] = 1;
            return lengths;
        }
        while (queue.size() > 1) {
            Node a = queue.top();
            queue.pop();
            Node b = queue.top();
            queue.pop();
            int joined = static_cast<int>(parent.size());
            parent.push_back(-1);
            parent[std::get<1>(a)] = joined;
            parent[std::get<1>(b)] = joined;
            queue.push({std::get<0>(a) + std::get<0>(b), joined});
        }
        int deepest = 0;
        for (int s = 0; s < n; ++s) {
            int depth = 0;
            if (counts[s] > 0) {
                for (int p = parent[s]; p >= 0; p = parent[p]) ++depth;
            }
            lengths[s] = static_cast<uint8_t>(depth);
            deepest = std::max(deepest, depth);
        }
        if (deepest <= limit) return lengths;
        // Halving evens out the weights and so flattens the tree; the floor of 1 keeps a used
        // symbol in it. At worst all counts reach 1, which puts 286 symbols at depth 9 at most,
        // within the limit of 15.
        for (uint32_t& c : counts) c = c > 0 ? std::max<uint32_t>(1, c >> 1) : 0;
    }
}

// Canonical codes for the lengths, already bit-reversed for the stream.
std::vector<uint16_t> canonical_codes(const std::vector<uint8_t>& lengths) {
    int count[16] = {};
    for (uint8_t l : lengths) ++count[l];
    // Unused symbols must not take up code space.
    count[0] = 0;
    int next[16] = {};
    // Finds the first code of each length. Lengths 2, 1, 3, 3 give first codes 0, 10 and 110 in
    // binary, so the four symbols get 10, 0, 110 and 111 before reversal.
    for (int bits = 1, code = 0; bits < 16; ++bits) {
        code = (code + count[bits - 1]) << 1;
        next[bits] = code;
    }
    std::vector<uint16_t> codes(lengths.size(), 0);
    for (size_t s = 0; s < lengths.size(); ++s) {
        int l = lengths[s];
        if (l == 0) continue;
        int code = next[l]++;
        int reversed = 0;
        // Deflate sends a Huffman code from its top bit, while BitWriter sends the lowest bit
        // first.
        for (int b = 0; b < l; ++b) reversed |= ((code >> b) & 1) << (l - 1 - b);
        codes[s] = static_cast<uint16_t>(reversed);
    }
    return codes;
}

struct BitWriter {
    std::vector<uint8_t> bytes;
    uint64_t buffer = 0;
    int count = 0;
    void put(uint32_t bits, int n) {
        // bits must have nothing set above its lowest n bits, or it would spoil the values put
        // after it. Fewer than 8 bits are waiting between calls.
        buffer |= static_cast<uint64_t>(bits) << count;
        count += n;
        while (count >= 8) {
            bytes.push_back(static_cast<uint8_t>(buffer));
            buffer >>= 8;
            count -= 8;
        }
    }
    void finish() {
        // Fills the last byte with zero bits, so that the checksum after it starts on a whole
        // byte.
        if (count > 0) bytes.push_back(static_cast<uint8_t>(buffer));
        buffer = 0;
        count = 0;
    }
};

// The literal/length and distance code lengths, run-length coded as the
// block header wants them: (symbol, extra bits value).
std::vector<std::pair<int, int>> run_length_code(const std::vector<uint8_t>& lengths) {
    std::vector<std::pair<int, int>> out;
    size_t i = 0;
    while (i < lengths.size()) {
        uint8_t l = lengths[i];
        size_t run = 1;
        while (i + run < lengths.size() && lengths[i + run] == l) ++run;
        size_t left = run;
        if (l == 0) {
            // Symbol 18 stands for 11 to 138 zeros and 17 for 3 to 10. A run of 140 becomes 18
            // with the value 127 and two single zeros.
            while (left >= 11) {
                size_t take = std::min<size_t>(left, 138);
                out.push_back({18, static_cast<int>(take - 11)});
                left -= take;
            }
            if (left >= 3) {
                out.push_back({17, static_cast<int>(left - 3)});
                left = 0;
            }
        } else {
            // Symbol 16 repeats the length before it 3 to 6 times, so the length itself goes
            // first. Nine fives become 5, 16 with the value 3, and two more fives.
            out.push_back({l, 0});
            --left;
            while (left >= 3) {
                size_t take = std::min<size_t>(left, 6);
                out.push_back({16, static_cast<int>(take - 3)});
                left -= take;
            }
        }
        for (; left > 0; --left) out.push_back({l, 0});
        i += run;
    }
    return out;
}

void write_block(BitWriter* out, const Symbol* symbols, size_t count, bool last) {
    std::vector<uint32_t> literal_counts(286, 0), distance_counts(30, 0);
    for (size_t i = 0; i < count; ++i) {
        if (symbols[i].length == 0) {
            ++literal_counts[symbols[i].value];
        } else {
            ++literal_counts[257 + length_code(symbols[i].length)];
            ++distance_counts[distance_code(symbols[i].value)];
        }
    }
    // The end-of-block symbol, which each block writes once after its data.
    literal_counts[256] = 1;
    std::vector<uint8_t> literal_lengths = code_lengths(literal_counts, 15);
    std::vector<uint8_t> distance_lengths = code_lengths(distance_counts, 15);
    if (std::all_of(distance_lengths.begin(), distance_lengths.end(), [](uint8_t l) { return l == 0; })) {
        // A block of literals alone has no distances, but the header cannot state fewer than one
        // distance length.
        distance_lengths[0] = 1;
    }
    int literal_used = 286, distance_used = 30;
    while (literal_used > 257 && literal_lengths[literal_used - 1] == 0) --literal_used;
    while (distance_used > 1 && distance_lengths[distance_used - 1] == 0) --distance_used;

    std::vector<uint8_t> all(literal_lengths.begin(), literal_lengths.begin() + literal_used);
    all.insert(all.end(), distance_lengths.begin(), distance_lengths.begin() + distance_used);
    std::vector<std::pair<int, int>> header = run_length_code(all);
    std::vector<uint32_t> header_counts(19, 0);
    for (const auto& entry : header) ++header_counts[entry.first];
    // These lengths are written in three bits each, so none may exceed 7.
    std::vector<uint8_t> header_lengths = code_lengths(header_counts, 7);
    int header_used = 19;
    while (header_used > 4 && header_lengths[CODE_LENGTH_ORDER[header_used - 1]] == 0) --header_used;

    out->put(last ? 1 : 0, 1);
    out->put(2, 2);  // dynamic Huffman codes
    out->put(literal_used - 257, 5);
    out->put(distance_used - 1, 5);
    out->put(header_used - 4, 4);
    for (int i = 0; i < header_used; ++i) out->put(header_lengths[CODE_LENGTH_ORDER[i]], 3);
    std::vector<uint16_t> header_codes = canonical_codes(header_lengths);
    static constexpr int EXTRA_BITS[19] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 7};
    for (const auto& entry : header) {
        out->put(header_codes[entry.first], header_lengths[entry.first]);
        if (EXTRA_BITS[entry.first] > 0) out->put(entry.second, EXTRA_BITS[entry.first]);
    }

    std::vector<uint16_t> literal_codes = canonical_codes(literal_lengths);
    std::vector<uint16_t> distance_codes = canonical_codes(distance_lengths);
    // Encodes the same symbols that were counted above; one that was not counted would have length
    // 0 and vanish from the stream.
    for (size_t i = 0; i < count; ++i) {
        const Symbol& s = symbols[i];
        if (s.length == 0) {
            out->put(literal_codes[s.value], literal_lengths[s.value]);
            continue;
        }
        int lc = length_code(s.length);
        out->put(literal_codes[257 + lc], literal_lengths[257 + lc]);
        out->put(s.length - LENGTH_BASE[lc], LENGTH_EXTRA[lc]);
        int dc = distance_code(s.value);
        out->put(distance_codes[dc], distance_lengths[dc]);
        out->put(s.value - DISTANCE_BASE[dc], DISTANCE_EXTRA[dc]);
    }
    out->put(literal_codes[256], literal_lengths[256]);
}

uint32_t adler32(const uint8_t* data, size_t size) {
    uint32_t a = 1, b = 0;
    for (size_t i = 0; i < size; ++i) {
        // Reducing at each byte keeps both sums below 65521, so b fits the upper 16 bits. The
        // single byte 97 gives a = b = 98 and the result 0x00620062.
        a = (a + data[i]) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

}  // namespace

std::vector<uint8_t> zlib_compress(const uint8_t* data, size_t size) {
    std::vector<Symbol> symbols = find_matches(data, size);
    BitWriter out;
    out.put(0x78, 8);  // deflate, 32 KiB window
    out.put(0xDA, 8);  // "maximum compression", and a header check that divides by 31
    size_t at = 0;
    // Runs at least once, so empty input still gives a final block holding just its end symbol.
    do {
        size_t count = std::min(BLOCK_SYMBOLS, symbols.size() - at);
        write_block(&out, symbols.data() + at, count, at + count == symbols.size());
        at += count;
    } while (at < symbols.size());
    out.finish();
    uint32_t check = adler32(data, size);
    // The checksum is of the uncompressed input and goes out highest byte first.
    for (int shift = 24; shift >= 0; shift -= 8) out.bytes.push_back(static_cast<uint8_t>(check >> shift));
    return out.bytes;
}
