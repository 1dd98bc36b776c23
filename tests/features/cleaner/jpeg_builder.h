/*
 * Builds small JPEG files in memory from marker codes and payload bytes. segment() puts the marker
 * and length in front of a payload, and the JFIF, EXIF and image builders pass their payloads
 * through it. concat() then joins the pieces, with kSoi and kEoi as the bare markers at either
 * end.
 */
#pragma once

#include <string>

#include "features/cleaner/data/binary.h"

namespace blanqo::test {

// Hand-made JPEG segments for structural tests; the image part is not decodable.
inline Bytes segment(int marker, const Bytes &payload)
{
    // The big-endian length counts its own two bytes but not the marker, so 14 payload bytes give
    // 0x00 0x10 and a payload may have at most 65533.
    Bytes out = {0xFF, uint8_t(marker), uint8_t((payload.size() + 2) >> 8), uint8_t(payload.size() + 2)};
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

inline Bytes withPrefix(std::string_view prefix, const Bytes &rest = {})
{
    Bytes out(prefix.begin(), prefix.end());
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

inline Bytes jfif(int thumbWidth = 0, int thumbHeight = 0)
{
    // The explicit length keeps the NUL that a plain literal would lose. A 2x1 thumbnail appends 2
    // * 1 * 3 = 6 bytes.
    Bytes p = withPrefix(std::string_view("JFIF\0", 5), {1, 2, 0, 0, 1, 0, 1, uint8_t(thumbWidth), uint8_t(thumbHeight)});
    p.resize(p.size() + size_t(thumbWidth) * thumbHeight * 3, 0x55);
    return segment(0xE0, p);
}

inline Bytes exifSegment(const Bytes &tiff) { return segment(0xE1, withPrefix(std::string_view("Exif\0\0", 6), tiff)); }

// DQT, SOF0, SOS and entropy-coded bytes that a segment walk accepts.
inline Bytes fakeImage(const Bytes &entropy = {0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56})
{
    Bytes out = segment(0xDB, Bytes(65, 1));
    const Bytes sof = segment(0xC0, {8, 0, 16, 0, 16, 1, 1, 0x11, 0});
    out.insert(out.end(), sof.begin(), sof.end());
    const Bytes sos = segment(0xDA, {1, 1, 0x00, 0, 63, 0});
    out.insert(out.end(), sos.begin(), sos.end());
    out.insert(out.end(), entropy.begin(), entropy.end());
    return out;
}

inline Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto &p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline const Bytes kSoi = {0xFF, 0xD8};
inline const Bytes kEoi = {0xFF, 0xD9};

}  // namespace blanqo::test
