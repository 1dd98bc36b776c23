/*
 * Builds EBML elements from an id, a size field and the data. The size is taken from the finished
 * data, so nested elements are built from the inside out, with siblings joined before their parent
 * wraps them. No helper checks its input, so tests can build malformed files as well.
 */
#pragma once

// Hand-built EBML elements for the Matroska tests.

#include <initializer_list>
#include <string_view>

#include "features/cleaner/data/binary.h"

namespace blanqo::test {

// The id already carries its length marker, so leading zero bytes are dropped and the rest is
// written big-endian: 0x4282 gives 42 82.
inline Bytes ebmlId(uint32_t id)
{
    Bytes out;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (!out.empty() || (id >> shift) != 0) out.push_back(uint8_t(id >> shift));
    }
    return out;
}

// The shortest size field for the value; `unknown` writes the 1-byte unknown size.
inline Bytes ebmlSize(uint64_t value)
{
    // w bytes hold 7 * w bits, and all ones is reserved for the unknown size: 126 becomes FE, but
    // 127 needs 40 7F.
    int w = 1;
    while (w < 8 && value >= (uint64_t(1) << (7 * w)) - 1) ++w;
    Bytes out(static_cast<size_t>(w));
    for (int i = 0; i < w; ++i) out[size_t(i)] = uint8_t(value >> (8 * (w - 1 - i)));
    out[0] |= uint8_t(0x80 >> (w - 1));
    return out;
}
inline const Bytes kUnknownSize = {0xFF};

inline Bytes ebml(uint32_t id, const Bytes &data)
{
    Bytes out = ebmlId(id);
    const Bytes size = ebmlSize(data.size());
    out.insert(out.end(), size.begin(), size.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

inline Bytes ebmlUnknown(uint32_t id, const Bytes &data)
{
    Bytes out = ebmlId(id);
    out.insert(out.end(), kUnknownSize.begin(), kUnknownSize.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

inline Bytes ebmlText(uint32_t id, std::string_view text) { return ebml(id, Bytes(text.begin(), text.end())); }

inline Bytes joined(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The EBML header of a Matroska file.
inline Bytes ebmlHeader() { return ebml(0x1A45DFA3, ebmlText(0x4282, "matroska")); }

}  // namespace blanqo::test
