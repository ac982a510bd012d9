// Palette pictures and their PNG files; see palette_image.h.
#include "palette_image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "deflate_stream.h"

namespace {

// How much an error in each channel shows: green most, blue least.
constexpr double WEIGHT[4] = {3.0, 4.0, 2.0, 4.0};
constexpr int REFINE_ROUNDS = 6;

// One distinct RGBA value and the number of pixels that hold it. The count weights every mean and
// median below, so the work grows with the distinct colours rather than the pixels.
struct Colour {
    std::array<uint8_t, 4> c;
    uint32_t count;
};

// A half-open range of the shared colour list. The boxes always partition that list, so sorting
// inside one box leaves the others valid.
struct Box {
    size_t begin, end;  // into the colour list
    double error;       // weighted squared distance of its colours to their mean
    int widest;         // the channel with the most spread
};

// Gets each channel's spread in one pass, as the sum of squares minus the squared sum over n.
// Values 10 (one pixel) and 20 (three pixels) give 1300 - 70 * 70 / 4 = 75, then times the
// channel's weight. The range must hold at least one colour, since n divides.
Box measure(const std::vector<Colour>& colours, size_t begin, size_t end) {
    double n = 0, sum[4] = {}, square[4] = {};
    for (size_t i = begin; i < end; ++i) {
        const Colour& k = colours[i];
        n += k.count;
        for (int ch = 0; ch < 4; ++ch) {
            sum[ch] += static_cast<double>(k.c[ch]) * k.count;
            square[ch] += static_cast<double>(k.c[ch]) * k.c[ch] * k.count;
        }
    }
    Box box = {begin, end, 0.0, 0};
    double widest = -1.0;
    for (int ch = 0; ch < 4; ++ch) {
        double spread = WEIGHT[ch] * (square[ch] - sum[ch] * sum[ch] / n);
        box.error += spread;
        if (spread > widest) {
            widest = spread;
            box.widest = ch;
        }
    }
    // Rounding can leave a lone colour a tiny positive error; zero keeps median_cut from picking a
    // box it cannot split.
    if (end - begin < 2) box.error = 0.0;
    return box;
}

double distance(const double* a, const std::array<double, 4>& b) {
    double d = 0;
    for (int ch = 0; ch < 4; ++ch) d += WEIGHT[ch] * (a[ch] - b[ch]) * (a[ch] - b[ch]);
    return d;
}

// Returns an index into the palette, which must not be empty. On a tie the lowest index wins.
int nearest(const double* colour, const std::vector<std::array<double, 4>>& palette) {
    int best = 0;
    double best_distance = distance(colour, palette[0]);
    for (size_t p = 1; p < palette.size(); ++p) {
        double d = distance(colour, palette[p]);
        if (d < best_distance) {
            best_distance = d;
            best = static_cast<int>(p);
        }
    }
    return best;
}

// Splits the box with the largest error until there are `wanted` boxes, then returns their mean
// colours, unrounded so that refine can go on from them. It reorders `colours`, which must not be
// empty.
std::vector<std::array<double, 4>> median_cut(std::vector<Colour>& colours, int wanted) {
    std::vector<Box> boxes = {measure(colours, 0, colours.size())};
    while (static_cast<int>(boxes.size()) < wanted) {
        auto worst = std::max_element(boxes.begin(), boxes.end(),
                                      [](const Box& a, const Box& b) { return a.error < b.error; });
        // No box has any spread left, so a picture with fewer distinct colours than wanted gets a
        // shorter palette.
        if (worst->error <= 0.0) break;
        // A copy, because *worst is overwritten with the first half before the second half is
        // measured from the old end.
        Box box = *worst;
        int ch = box.widest;
        std::sort(colours.begin() + box.begin, colours.begin() + box.end,
                  [ch](const Colour& a, const Colour& b) {
                      // Ties on the channel fall back to the whole colour. The colours are
                      // distinct, so the order is total and the cut does not depend on how
                      // std::sort treats equals.
                      return a.c[ch] != b.c[ch] ? a.c[ch] < b.c[ch] : a.c < b.c;
                  });
        uint64_t total = 0, half = 0;
        for (size_t i = box.begin; i < box.end; ++i) total += colours[i].count;
        // The cut falls after the colour that brings the running count to half the pixels.
        // Stopping one short of the end keeps both sides non-empty: counts 1, 1, 5 cut after the
        // second colour, though only 2 of 7 pixels lie before it.
        size_t cut = box.begin + 1;
        for (size_t i = box.begin; i < box.end - 1; ++i) {
            half += colours[i].count;
            cut = i + 1;
            if (2 * half >= total) break;
        }
        *worst = measure(colours, box.begin, cut);
        boxes.push_back(measure(colours, cut, box.end));
    }
    std::vector<std::array<double, 4>> palette;
    for (const Box& box : boxes) {
        double n = 0;
        std::array<double, 4> mean = {};
        for (size_t i = box.begin; i < box.end; ++i) {
            n += colours[i].count;
            for (int ch = 0; ch < 4; ++ch)
                mean[ch] += static_cast<double>(colours[i].c[ch]) * colours[i].count;
        }
        for (double& m : mean) m /= n;
        palette.push_back(mean);
    }
    return palette;
}

// Lloyd's rounds over the distinct colours: each entry moves to the mean of
// the colours nearest to it.
void refine(const std::vector<Colour>& colours, std::vector<std::array<double, 4>>* palette) {
    for (int round = 0; round < REFINE_ROUNDS; ++round) {
        std::vector<std::array<double, 4>> sums(palette->size(), {0, 0, 0, 0});
        std::vector<double> counts(palette->size(), 0.0);
        for (const Colour& k : colours) {
            double c[4] = {double(k.c[0]), double(k.c[1]), double(k.c[2]), double(k.c[3])};
            int p = nearest(c, *palette);
            counts[p] += k.count;
            for (int ch = 0; ch < 4; ++ch) sums[p][ch] += c[ch] * k.count;
        }
        for (size_t p = 0; p < palette->size(); ++p) {
            // An entry that no colour chose stays where it is; its mean would divide by zero.
            if (counts[p] == 0) continue;
            for (int ch = 0; ch < 4; ++ch) (*palette)[p][ch] = sums[p][ch] / counts[p];
        }
    }
}

uint8_t to_byte(double v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
}

// Passing an earlier result as `crc` continues it over more data, since the inversion on entry
// undoes the one on return.
uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    static uint32_t table[256];
    static bool made = false;
    if (!made) {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        made = true;
    }
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Most significant byte first, as PNG stores its integers: 258 becomes 0, 0, 1, 2.
void put32(std::vector<uint8_t>* out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<uint8_t>(v >> shift));
}

void put_chunk(std::vector<uint8_t>* out, const char* type, const std::vector<uint8_t>& body) {
    put32(out, static_cast<uint32_t>(body.size()));
    // The checksum covers the type and the body but not the length, so it starts here.
    size_t start = out->size();
    out->insert(out->end(), type, type + 4);
    out->insert(out->end(), body.begin(), body.end());
    put32(out, crc32(out->data() + start, out->size() - start));
}

}  // namespace

// `colours` may be at most 256, because each index is stored in one byte.
PaletteImage quantise_to_palette(const std::vector<uint8_t>& rgba, int width, int height, int colours,
                                 float dither) {
    const size_t pixels = static_cast<size_t>(width) * height;
    std::map<std::array<uint8_t, 4>, uint32_t> histogram;
    for (size_t i = 0; i < pixels; ++i) {
        std::array<uint8_t, 4> c = {rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]};
        // Otherwise the colours that canvas_to_straight_rgba8 gives to transparent pixels would
        // compete for palette entries.
        if (c[3] == 0) c = {0, 0, 0, 0};  // every invisible pixel is one colour
        ++histogram[c];
    }
    std::vector<Colour> distinct;
    for (const auto& entry : histogram) distinct.push_back({entry.first, entry.second});
    std::vector<std::array<double, 4>> palette = median_cut(distinct, colours);
    refine(distinct, &palette);

    PaletteImage image = {width, height, {}, std::vector<uint8_t>(pixels, 0)};
    for (const auto& p : palette)
        image.palette.push_back({to_byte(p[0]), to_byte(p[1]), to_byte(p[2]), to_byte(p[3])});
    // The rounded entries as the file will hold them, so the diffused error is measured against
    // what a decoder shows.
    std::vector<std::array<double, 4>> exact;
    for (const auto& p : image.palette)
        exact.push_back({double(p[0]), double(p[1]), double(p[2]), double(p[3])});

    // Floyd and Steinberg's shares of the error: right, below left, below, below right.
    std::vector<std::array<double, 4>> carried(2 * (static_cast<size_t>(width) + 2), {0, 0, 0, 0});
    for (int y = 0; y < height; ++y) {
        // Two rows of error swap roles by parity. Each has a spare cell at both ends, so the
        // writes to x - 1 and x + 1 need no bounds test.
        std::array<double, 4>* here = carried.data() + (y % 2) * (width + 2) + 1;
        std::array<double, 4>* next = carried.data() + ((y + 1) % 2) * (width + 2) + 1;
        // This row still holds the errors used up by the line before.
        for (int x = -1; x <= width; ++x) next[x] = {0, 0, 0, 0};
        for (int x = 0; x < width; ++x) {
            size_t i = static_cast<size_t>(y) * width + x;
            double c[4];
            for (int ch = 0; ch < 4; ++ch) c[ch] = std::clamp(rgba[4 * i + ch] + here[x][ch], 0.0, 255.0);
            // A transparent pixel drops the error carried into it, so visible neighbours cannot
            // tint it.
            if (rgba[4 * i + 3] == 0) c[0] = c[1] = c[2] = c[3] = 0.0;
            int p = nearest(c, exact);
            image.indices[i] = static_cast<uint8_t>(p);
            for (int ch = 0; ch < 4; ++ch) {
                // With dither 1, a value of 100 matched to 84 leaves 16: 7 go right, 3 below left,
                // 5 below and 1 below right.
                double error = dither * (c[ch] - exact[p][ch]);
                here[x + 1][ch] += error * 7.0 / 16.0;
                next[x - 1][ch] += error * 3.0 / 16.0;
                next[x][ch] += error * 5.0 / 16.0;
                next[x + 1][ch] += error * 1.0 / 16.0;
            }
        }
    }
    return image;
}

std::vector<uint8_t> encode_palette_png(const PaletteImage& image) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    put32(&header, static_cast<uint32_t>(image.width));
    put32(&header, static_cast<uint32_t>(image.height));
    header.insert(header.end(), {8, 3, 0, 0, 0});  // 8 bits, palette, deflate, no filter, no interlace
    put_chunk(&png, "IHDR", header);
    std::vector<uint8_t> colours, alphas;
    for (const auto& p : image.palette) {
        colours.insert(colours.end(), {p[0], p[1], p[2]});
        alphas.push_back(p[3]);
    }
    put_chunk(&png, "PLTE", colours);
    while (!alphas.empty() && alphas.back() == 255) alphas.pop_back();
    // Entries beyond the end of tRNS count as opaque, so trailing 255s were trimmed: 0, 255, 128,
    // 255 is written as 0, 255, 128. The chunk has to stand between PLTE and IDAT.
    if (!alphas.empty()) put_chunk(&png, "tRNS", alphas);
    std::vector<uint8_t> rows;
    rows.reserve(static_cast<size_t>(image.width + 1) * image.height);
    for (int y = 0; y < image.height; ++y) {
        // Each row starts with its filter type, 0 for none, hence the width + 1 reserved above.
        rows.push_back(0);
        auto row = image.indices.begin() + static_cast<size_t>(y) * image.width;
        rows.insert(rows.end(), row, row + image.width);
    }
    put_chunk(&png, "IDAT", zlib_compress(rows.data(), rows.size()));
    put_chunk(&png, "IEND", {});
    return png;
}

bool write_palette_png(const PaletteImage& image, const char* path) {
    std::vector<uint8_t> png = encode_palette_png(image);
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    bool ok = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // fclose comes first so that it runs even after a short write; its result counts because
    // buffered bytes may only fail to reach the disk there.
    return std::fclose(file) == 0 && ok;
}
