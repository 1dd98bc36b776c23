/*
 * Assembles a TIFF in memory from directories described field by field, for tests that need
 * control over each byte of the layout. Callers add directories first, then fill and link them by
 * index through chainable helpers, which encode values in the byte order chosen at construction.
 * Offsets exist only once build() lays out the header, the directories in the order added and then
 * the longer values. Nothing is sorted or validated, so loops and misplaced links can be built as
 * well.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "features/cleaner/data/binary.h"

namespace blanqo::test {

// Builds small TIFF/EXIF structures with chosen byte order, fields and IFD links.
class TiffBuilder {
public:
    struct Field {
        uint16_t tag;
        uint16_t type;
        uint32_t count;
        Bytes data;                    // in the builder's byte order
        std::optional<int> pointsTo;   // the value is the offset of that IFD
    };
    struct Ifd {
        std::vector<Field> fields;
        std::optional<int> next;       // next IFD; absent means 0
    };

    explicit TiffBuilder(bool littleEndian) : le_(littleEndian) {}

    // The index returned is what the field helpers, pointsTo and next expect. A reference obtained
    // from ifd() must not be kept across this call, since the vector may reallocate.
    int addIfd()
    {
        ifds_.emplace_back();
        return int(ifds_.size()) - 1;
    }
    Ifd &ifd(int i) { return ifds_[i]; }

    TiffBuilder &ascii(int i, uint16_t tag, const std::string &text)
    {
        // The count includes the closing NUL: "Canon" becomes 6 bytes with count 6.
        Bytes d(text.begin(), text.end());
        d.push_back(0);
        return add(i, {tag, 2, uint32_t(d.size()), d, {}});
    }
    TiffBuilder &shorts(int i, uint16_t tag, std::vector<uint16_t> values, uint16_t type = 3)
    {
        Bytes d;
        for (auto v : values) append16(d, v);
        return add(i, {tag, type, uint32_t(values.size()), d, {}});
    }
    TiffBuilder &longs(int i, uint16_t tag, std::vector<uint32_t> values, uint16_t type = 4)
    {
        Bytes d;
        for (auto v : values) append32(d, v);
        return add(i, {tag, type, uint32_t(values.size()), d, {}});
    }
    TiffBuilder &rationals(int i, uint16_t tag, std::vector<std::pair<uint32_t, uint32_t>> values, uint16_t type = 5)
    {
        Bytes d;
        for (auto [n, den] : values) {
            append32(d, n);
            append32(d, den);
        }
        // The count is in pairs, not in 32-bit numbers: three pairs give 24 bytes and count 3.
        return add(i, {tag, type, uint32_t(values.size()), d, {}});
    }
    TiffBuilder &raw(int i, uint16_t tag, uint16_t type, uint32_t count, Bytes data)
    {
        return add(i, {tag, type, count, std::move(data), {}});
    }
    TiffBuilder &pointer(int i, uint16_t tag, int target)
    {
        // The four zero bytes are a placeholder; build() writes the target's offset because
        // pointsTo is set.
        return add(i, {tag, 4, 1, Bytes(4, 0), target});
    }
    TiffBuilder &add(int i, Field f)
    {
        ifds_[i].fields.push_back(std::move(f));
        return *this;
    }

    Bytes build() const
    {
        std::vector<uint32_t> offsets;
        // Offsets must be known before anything is written, as links may point forward. With 10
        // fields the first directory takes 2 + 120 + 4 = 126 bytes, so the second starts at 134.
        // After the loop pos is where the longer values begin.
        uint32_t pos = 8;
        for (const auto &d : ifds_) {
            offsets.push_back(pos);
            pos += uint32_t(2 + 12 * d.fields.size() + 4);
        }
        Bytes out = le_ ? Bytes{'I', 'I', 0x2A, 0x00} : Bytes{'M', 'M', 0x00, 0x2A};
        append32(out, ifds_.empty() ? 0 : offsets[0]);
        Bytes data;
        for (size_t k = 0; k < ifds_.size(); ++k) {
            const auto &d = ifds_[k];
            append16(out, uint16_t(d.fields.size()));
            for (const auto &f : d.fields) {
                append16(out, f.tag);
                append16(out, f.type);
                append32(out, f.count);
                if (f.pointsTo) {
                    append32(out, offsets[*f.pointsTo]);
                } else if (f.data.size() <= 4) {
                    // Short values sit in the entry itself, left-aligned in both byte orders: a
                    // big-endian short 3 gives 00 03 00 00.
                    Bytes v = f.data;
                    v.resize(4, 0);
                    out.insert(out.end(), v.begin(), v.end());
                } else {
                    append32(out, pos + uint32_t(data.size()));
                    data.insert(data.end(), f.data.begin(), f.data.end());
                }
            }
            append32(out, d.next ? offsets[*d.next] : 0);
        }
        out.insert(out.end(), data.begin(), data.end());
        return out;
    }

private:
    void append16(Bytes &b, uint16_t v) const
    {
        if (le_) {
            b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)});
        } else {
            b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)});
        }
    }
    void append32(Bytes &b, uint32_t v) const
    {
        const Bytes x = le_ ? le32(v) : be32(v);
        b.insert(b.end(), x.begin(), x.end());
    }

    bool le_;
    std::vector<Ifd> ifds_;
};

}  // namespace blanqo::test
