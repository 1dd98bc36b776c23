/*
 * Builds audio files in memory from nested pieces: the small helpers return the bytes of a frame,
 * block or chunk, the caller joins them, and the helper for the enclosing tag or file measures
 * that body to write its size. Size fields follow each format: seven-bit or big-endian in ID3,
 * big-endian in FLAC, little-endian in APE, Vorbis comments, Ogg and RIFF. Types, flags and
 * lengths are taken as given, so a test can also build odd files.
 */
#pragma once

// Hand-built audio files: MPEG frames, ID3/APE tags, FLAC blocks, Ogg pages and RIFF WAVE chunks.

#include <string>
#include <string_view>
#include <vector>

#include "features/cleaner/data/formats/audio/ogg_handler.h"
#include "riff_builder.h"

namespace blanqo::test {

// `count` MPEG-1 layer III frames of 417 bytes (128 kbit/s, 44.1 kHz), their bodies numbered.
inline Bytes mpegFrames(size_t count)
{
    Bytes out;
    for (size_t i = 0; i < count; ++i) {
        // 144 * 128000 / 44100 is 417.9, cut to 417 because the header asks for no padding byte.
        // The fill wraps at 256 frames.
        Bytes frame(417, uint8_t(i + 1));
        frame[0] = 0xFF, frame[1] = 0xFB, frame[2] = 0x90, frame[3] = 0x64;
        out = concatBytes({out, frame});
    }
    return out;
}

// Seven bits to a byte with the top bit clear, so no size can look like a frame sync: 300 is 2 *
// 128 + 44, written 00 00 02 2C. Bits above the 28th are lost.
inline Bytes syncsafe(uint32_t n)
{
    return {uint8_t((n >> 21) & 0x7F), uint8_t((n >> 14) & 0x7F), uint8_t((n >> 7) & 0x7F), uint8_t(n & 0x7F)};
}

// An ID3v2.3 or 2.4 frame.
inline Bytes id3Frame(int major, std::string_view id, const Bytes &data)
{
    // The two versions differ only in the size field, and only from 128 bytes up.
    return concatBytes({text(id), major == 4 ? syncsafe(uint32_t(data.size())) : be32(uint32_t(data.size())), Bytes(2, 0), data});
}

// The size leaves out the header and the footer. `footer` only appends the closing copy; the
// caller must set the matching bit in `flags`.
inline Bytes id3Tag(int major, uint8_t flags, const Bytes &body, bool footer = false)
{
    Bytes out = concatBytes({text("ID3"), Bytes{uint8_t(major), 0, flags}, syncsafe(uint32_t(body.size())), body});
    if (footer) out = concatBytes({out, text("3DI"), Bytes{uint8_t(major), 0, flags}, syncsafe(uint32_t(body.size()))});
    return out;
}

// Inserts a zero after every 0xFF that a decoder could take for a sync or a false unsync.
inline Bytes unsynchronise(const Bytes &b)
{
    Bytes out;
    for (size_t i = 0; i < b.size(); ++i) {
        out.push_back(b[i]);
        if (b[i] == 0xFF && (i + 1 == b.size() || b[i + 1] == 0 || b[i + 1] >= 0xE0)) out.push_back(0);
    }
    return out;
}

inline Bytes apeTag(const std::vector<std::pair<std::string, std::string>> &items, bool header)
{
    Bytes body;
    for (const auto &[key, value] : items) body = concatBytes({body, le32(uint32_t(value.size())), le32(0), text(key), Bytes{0}, text(value)});
    // Counts the items and the 32-byte footer, but not the header.
    const uint32_t size = uint32_t(body.size() + 32);
    const auto part = [&](uint32_t flags) {
        return concatBytes({text("APETAGEX"), le32(2000), le32(size), le32(uint32_t(items.size())), le32(flags), Bytes(8, 0)});
    };
    // The top bit says that the tag has a header; 0x20000000 marks the part that is the header
    // itself.
    return concatBytes({header ? part(0xA0000000u) : Bytes{}, body, part(header ? 0x80000000u : 0)});
}

// Also cuts a text longer than `n`, which keeps the ID3v1 tag at 128 bytes.
inline Bytes padded(std::string_view s, size_t n)
{
    Bytes out = text(s);
    out.resize(n, 0);
    return out;
}

inline Bytes id3v1(std::string_view title, std::string_view artist, std::string_view year)
{
    return concatBytes({text("TAG"), padded(title, 30), padded(artist, 30), padded("", 30), padded(year, 4), padded("", 30), Bytes{12}});
}

// The top bit of the type byte marks the last metadata block, and the size has 24 bits.
inline Bytes flacBlock(uint8_t type, const Bytes &data, bool last = false)
{
    const uint32_t n = uint32_t(data.size());
    return concatBytes({Bytes{uint8_t(type | (last ? 0x80 : 0)), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)}, data});
}

inline Bytes flacStreamInfo() { return flacBlock(0, Bytes(34, 0x11)); }
// Bytes that start like a FLAC frame.
inline Bytes flacFrames() { return concatBytes({Bytes{0xFF, 0xF8}, Bytes(300, 0x5A)}); }

// No framing bit is added at the end; an Ogg Vorbis comment packet needs one from the caller.
inline Bytes vorbisComments(std::string_view vendor, const std::vector<std::string> &fields)
{
    Bytes out = concatBytes({le32(uint32_t(vendor.size())), text(vendor), le32(uint32_t(fields.size()))});
    for (const auto &f : fields) out = concatBytes({out, le32(uint32_t(f.size())), text(f)});
    return out;
}

// An Ogg page holding the given segments (lacing values) of `body`, with a correct checksum.
inline Bytes oggPage(uint8_t flags, uint64_t granule, uint32_t serial, uint32_t sequence, const std::vector<uint8_t> &lacing,
                     const Bytes &body)
{
    Bytes page = concatBytes({text("OggS"), Bytes{0, flags}, le32(uint32_t(granule)), le32(uint32_t(granule >> 32)),
                              le32(serial), le32(sequence), le32(0), Bytes{uint8_t(lacing.size())}});
    page = concatBytes({page, Bytes(lacing.begin(), lacing.end()), body});
    const Bytes crc = le32(OggHandler::pageCrc(page));
    // The checksum is computed while its own field is still zero, then placed at 4 + 1 + 1 + 8 + 4
    // + 4 = 22.
    std::copy(crc.begin(), crc.end(), page.begin() + 22);
    return page;
}

// The lacing values of one whole packet.
inline std::vector<uint8_t> lacingOf(size_t size)
{
    std::vector<uint8_t> out(size / 255, 255);
    // A value below 255 ends the packet, so 255 bytes give 255, 0 and 600 give 255, 255, 90.
    out.push_back(uint8_t(size % 255));
    return out;
}

inline std::vector<uint8_t> joinLacing(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const auto &p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes wave(const Bytes &chunks) { return concatBytes({text("RIFF"), le32(uint32_t(chunks.size() + 4)), text("WAVE"), chunks}); }
inline Bytes pcmFormat() { return riffChunk("fmt ", concatBytes({Bytes{1, 0, 1, 0}, le32(8000), le32(8000), Bytes{1, 0, 8, 0}})); }

}  // namespace blanqo::test
