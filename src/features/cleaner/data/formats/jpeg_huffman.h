#pragma once

// The Huffman coding of baseline JPEG scans, as the lossless rotation decodes and re-encodes them.
// The bit reader, the block decoder and the bit writer stay inline: they run once per coefficient.

#include <array>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "features/cleaner/data/binary.h"
#include "features/cleaner/data/byte_range.h"

namespace blanqo::jpeg {

// Thrown for every image the lossless rotation cannot turn exactly; caught at its entry point.
struct Decline {};

[[noreturn]] inline void decline() { throw Decline{}; }

inline constexpr std::array<uint8_t, 64> kZigzag = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

inline constexpr std::array<uint8_t, 64> kInverseZigzag = [] {
    std::array<uint8_t, 64> inv{};
    for (int k = 0; k < 64; ++k) inv[kZigzag[k]] = uint8_t(k);
    return inv;
}();

struct HuffSpec {
    bool present = false;
    std::array<uint8_t, 17> bits{};  // bits[l]: number of codes of length l
    std::vector<uint8_t> symbols;
};

// Flat lookup on the next 16 bits: (code length << 8) | symbol, 0 where no code starts.
std::vector<uint16_t> buildDecoder(const HuffSpec &spec);
// Reads every table of a DHT segment into its class and slot; declines tables that are not
// canonical or that name a slot that does not exist.
void parseDht(const ByteRange &payload, std::array<HuffSpec, 4> &dc, std::array<HuffSpec, 4> &ac);
// Optimal code lengths as ISO/IEC 10918-1 Annex K.2 builds them, with the reserved symbol 256.
HuffSpec optimalTable(const std::array<int64_t, 257> &counts);

class BitReader {
public:
    BitReader(const uint8_t *data, size_t pos, size_t end) : data_(data), pos_(pos), end_(end) {}

    void fill()
    {
        while (bits_ <= 56) {
            uint64_t byte = 0;
            if (!marker_ && pos_ < end_) {
                const uint8_t b = data_[pos_];
                if (b != 0xFF) {
                    byte = b;
                    ++pos_;
                } else if (pos_ + 1 < end_ && data_[pos_ + 1] == 0x00) {
                    byte = 0xFF;
                    pos_ += 2;
                } else {
                    marker_ = true;
                    ++zeros_;
                }
            } else {
                ++zeros_;
            }
            acc_ |= byte << (56 - bits_);
            bits_ += 8;
        }
    }

    uint32_t peek16() const { return uint32_t(acc_ >> 48); }
    void skip(int n)
    {
        acc_ <<= n;
        bits_ -= n;
    }
    // Reads `s` (1 to 16) bits and extends them to a signed value.
    int receiveExtend(int s)
    {
        const int r = int(acc_ >> (64 - s));
        skip(s);
        return r < (1 << (s - 1)) ? r - (1 << s) + 1 : r;
    }
    int bits() const { return bits_; }
    // True once a zero bit supplied past the data or past a marker has been consumed.
    bool ranDry() const { return uint64_t(bits_) < zeros_ * 8; }

    void restart()
    {
        acc_ = 0;
        bits_ = 0;
        if (!(pos_ + 1 < end_ && data_[pos_] == 0xFF && data_[pos_ + 1] >= 0xD0 && data_[pos_ + 1] <= 0xD7)) decline();
        pos_ += 2;
        marker_ = false;
        zeros_ = 0;
    }

private:
    const uint8_t *data_;
    size_t pos_;
    size_t end_;
    uint64_t acc_ = 0;
    int bits_ = 0;
    uint64_t zeros_ = 0;
    bool marker_ = false;
};

inline void decodeBlock(BitReader &in, const uint16_t *dc, const uint16_t *ac, int &pred, int16_t *block)
{
    if (in.bits() < 32) in.fill();
    uint16_t e = dc[in.peek16()];
    if (e == 0) decline();
    in.skip(e >> 8);
    const int s = e & 0xFF;
    if (s > 15) decline();
    pred += s ? in.receiveExtend(s) : 0;
    if (pred < INT16_MIN || pred > INT16_MAX) decline();
    block[0] = int16_t(pred);
    for (int k = 1; k < 64;) {
        if (in.bits() < 32) in.fill();
        e = ac[in.peek16()];
        if (e == 0) decline();
        in.skip(e >> 8);
        const int rs = e & 0xFF;
        const int run = rs >> 4;
        const int size = rs & 15;
        if (size == 0) {
            if (run != 15) break;
            k += 16;
            if (k > 64) decline();
            continue;
        }
        k += run;
        if (k > 63) decline();
        block[kZigzag[k]] = int16_t(in.receiveExtend(size));
        ++k;
    }
}

inline int bitLength(int value)
{
    const auto magnitude = uint32_t(value < 0 ? -value : value);
    return magnitude == 0 ? 0 : 32 - std::countl_zero(magnitude);
}

struct HuffEncoder {
    std::array<uint16_t, 256> code{};
    std::array<uint8_t, 256> size{};

    explicit HuffEncoder(const HuffSpec &spec)
    {
        uint32_t c = 0;
        size_t k = 0;
        for (int len = 1; len <= 16; ++len) {
            for (int i = 0; i < spec.bits[len]; ++i, ++k) {
                code[spec.symbols[k]] = uint16_t(c++);
                size[spec.symbols[k]] = uint8_t(len);
            }
            c <<= 1;
        }
    }
};

class BitWriter {
public:
    BitWriter() { out_.resize(65536); }

    // Room for one block: 64 codes of at most 16 bits plus 10-bit values, every byte possibly stuffed.
    void reserveBlock()
    {
        constexpr size_t kWorstBlockBytes = 2 * (64 * 26 / 8 + 8);
        if (out_.size() - length_ < kWorstBlockBytes) out_.resize(out_.size() * 2);
    }
    void put(uint32_t value, int size)
    {
        acc_ = (acc_ << size) | (value & ((1u << size) - 1));
        bits_ += size;
        while (bits_ >= 8) {
            bits_ -= 8;
            const auto byte = uint8_t(acc_ >> bits_);
            out_[length_++] = byte;
            if (byte == 0xFF) out_[length_++] = 0x00;
        }
    }
    Bytes finish()
    {
        reserveBlock();
        if (bits_ > 0) put((1u << (8 - bits_)) - 1, 8 - bits_);
        out_.resize(length_);
        return std::move(out_);
    }

private:
    Bytes out_;
    size_t length_ = 0;
    uint64_t acc_ = 0;
    int bits_ = 0;
};
}  // namespace blanqo::jpeg
