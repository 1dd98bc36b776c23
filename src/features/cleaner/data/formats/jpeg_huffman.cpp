/*
 * Turns JPEG Huffman tables into the forms the lossless rotation needs and builds new ones for its
 * output. On the way in, parseDht reads code counts and symbols and rejects oversubscribed
 * lengths, so buildDecoder can expand a table into a full 16-bit lookup without bounds checks. On
 * the way out, optimalTable derives a table from symbol counts and holds its codes to 16 bits.
 */
#include "features/cleaner/data/formats/jpeg_huffman.h"

#include <algorithm>
#include <utility>

namespace blanqo::jpeg {

namespace {

// Rejects lengths that claim more codes than exist: three codes of length 1 give code = 3, above
// 2. Reaching exactly 1 << len is accepted. Without this, the fill in buildDecoder could run past
// its 65536 entries.
void checkCanonical(const HuffSpec &spec)
{
    uint32_t code = 0;
    for (int len = 1; len <= 16; ++len) {
        code += spec.bits[len];
        if (code > (1u << len)) decline();
        code <<= 1;
    }
}

}  // namespace

std::vector<uint16_t> buildDecoder(const HuffSpec &spec)
{
    std::vector<uint16_t> lut(65536, 0);
    uint32_t code = 0;
    size_t k = 0;
    for (int len = 1; len <= 16; ++len) {
        for (int i = 0; i < spec.bits[len]; ++i, ++k) {
            // The 3-bit code 101 starts at 5 << 13 = 40960 and covers 8192 entries, one for each
            // value of the 13 bits that follow it.
            const uint32_t first = code << (16 - len);
            const uint32_t count = 1u << (16 - len);
            const auto entry = uint16_t(len << 8 | spec.symbols[k]);
            std::fill(lut.begin() + first, lut.begin() + first + count, entry);
            ++code;
        }
        code <<= 1;
    }
    return lut;
}

void parseDht(const ByteRange &payload, std::array<HuffSpec, 4> &dc, std::array<HuffSpec, 4> &ac)
{
    size_t pos = 0;
    while (pos < payload.size()) {
        const uint8_t classId = payload.u8(pos);
        const int tableClass = classId >> 4;
        const int id = classId & 15;
        if (tableClass > 1 || id > 3) decline();
        HuffSpec spec;
        spec.present = true;
        size_t total = 0;
        payload.require(pos + 1, 16);
        for (int l = 1; l <= 16; ++l) {
            spec.bits[l] = payload.u8(pos + l);
            total += spec.bits[l];
        }
        if (total > 256 || !payload.has(pos + 17, total)) decline();
        spec.symbols.assign(payload.data() + pos + 17, payload.data() + pos + 17 + total);
        checkCanonical(spec);
        (tableClass == 0 ? dc : ac)[id] = std::move(spec);
        pos += 17 + total;
    }
}

HuffSpec optimalTable(const std::array<int64_t, 257> &counts)
{
    std::array<int64_t, 257> freq = counts;
    // With count 1, and ties going to the higher index, the reserved symbol ends up among the
    // longest codes.
    freq[256] = 1;
    std::array<int, 257> codesize{};
    std::array<int, 257> others;
    others.fill(-1);
    for (;;) {
        int c1 = -1;
        int64_t v = INT64_MAX;
        for (int i = 0; i <= 256; ++i) {
            if (freq[i] && freq[i] <= v) {
                v = freq[i];
                c1 = i;
            }
        }
        int c2 = -1;
        v = INT64_MAX;
        for (int i = 0; i <= 256; ++i) {
            if (freq[i] && freq[i] <= v && i != c1) {
                v = freq[i];
                c2 = i;
            }
        }
        if (c2 < 0) break;
        freq[c1] += freq[c2];
        freq[c2] = 0;
        ++codesize[c1];
        // others chains the symbols of one subtree. Merging two subtrees makes each code in both
        // one bit longer.
        while (others[c1] >= 0) {
            c1 = others[c1];
            ++codesize[c1];
        }
        others[c1] = c2;
        ++codesize[c2];
        while (others[c2] >= 0) {
            c2 = others[c2];
            ++codesize[c2];
        }
    }
    std::array<int, 33> bits{};
    for (int i = 0; i <= 256; ++i) {
        if (codesize[i]) {
            if (codesize[i] > 32) decline();
            ++bits[codesize[i]];
        }
    }
    // Shortens codes above 16 bits without changing their number: one of a pair takes the pair's
    // prefix, the other shares a lengthened shorter code. With bits[17] = 2 and bits[15] = 1, the
    // result is bits[16] + 3.
    for (int i = 32; i > 16; --i) {
        while (bits[i] > 0) {
            int j = i - 2;
            while (bits[j] == 0) --j;
            bits[i] -= 2;
            bits[i - 1] += 1;
            bits[j + 1] += 2;
            bits[j] -= 1;
        }
    }
    int i = 16;
    while (bits[i] == 0) --i;
    // Drops the reserved symbol's code, which leaves the all-ones code unassigned.
    bits[i] -= 1;
    HuffSpec spec;
    spec.present = true;
    for (int l = 1; l <= 16; ++l) spec.bits[l] = uint8_t(bits[l]);
    for (int l = 1; l <= 32; ++l) {
        for (int s = 0; s < 256; ++s) {
            if (codesize[s] == l) spec.symbols.push_back(uint8_t(s));
        }
    }
    return spec;
}

}  // namespace blanqo::jpeg
