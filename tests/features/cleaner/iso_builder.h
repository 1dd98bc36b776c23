#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "features/cleaner/data/binary.h"

namespace blanqo::test::iso {

inline Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

inline Bytes u32(uint32_t v) { return be32(v); }
inline Bytes u16(uint32_t v) { return be16(v); }
inline Bytes u64(uint64_t v) { return cat({be32(uint32_t(v >> 32)), be32(uint32_t(v))}); }
inline Bytes zeros(size_t n) { return Bytes(n, 0); }

inline Bytes box(std::string_view type, const Bytes &payload)
{
    return cat({u32(uint32_t(payload.size() + 8)), text(type), payload});
}

inline Bytes fullBox(std::string_view type, uint8_t version, const Bytes &payload)
{
    return box(type, cat({Bytes{version, 0, 0, 0}, payload}));
}

// A header with a 64-bit size field.
inline Bytes largeBox(std::string_view type, const Bytes &payload)
{
    return cat({u32(1), text(type), u64(payload.size() + 16), payload});
}

inline Bytes hdlr(std::string_view handler, std::string_view name = "")
{
    Bytes payload = cat({zeros(4), zeros(4), text(handler), zeros(12), text(name)});
    payload.push_back(0);
    return box("hdlr", payload);
}

// Creation and modification times as seconds since 1904.
inline Bytes mvhd(uint32_t time) { return fullBox("mvhd", 0, cat({u32(time), u32(time), u32(1000), u32(0), zeros(80)})); }
inline Bytes tkhd(uint32_t id, uint32_t time) { return fullBox("tkhd", 0, cat({u32(time), u32(time), u32(id), zeros(68)})); }
inline Bytes mdhd(uint32_t time) { return fullBox("mdhd", 0, cat({u32(time), u32(time), u32(1000), u32(0), zeros(4)})); }

// A visual sample entry of 86 bytes before its child boxes, with a compressor name.
inline Bytes visualEntry(std::string_view type, const Bytes &children, std::string_view compressor = "")
{
    Bytes body = cat({zeros(6), u16(1), zeros(16), u16(64), u16(64), zeros(12), u16(1)});
    Bytes name(32, 0);
    name[0] = uint8_t(compressor.size());
    std::copy(compressor.begin(), compressor.end(), name.begin() + 1);
    return box(type, cat({body, name, u16(24), Bytes{0xFF, 0xFF}, children}));
}

// avcC with 4-byte NAL lengths and the given SPS and PPS units.
inline Bytes avcC(const std::vector<Bytes> &sps, const std::vector<Bytes> &pps, uint8_t lengthSizeMinusOne = 3)
{
    Bytes p = {1, 0x64, 0, 0x1F, uint8_t(0xFC | lengthSizeMinusOne), uint8_t(0xE0 | sps.size())};
    for (const Bytes &u : sps) p = cat({p, u16(uint32_t(u.size())), u});
    p.push_back(uint8_t(pps.size()));
    for (const Bytes &u : pps) p = cat({p, u16(uint32_t(u.size())), u});
    return box("avcC", p);
}

// hvcC whose arrays each hold units of one NAL type.
inline Bytes hvcC(const std::vector<std::pair<uint8_t, std::vector<Bytes>>> &arrays)
{
    Bytes p = zeros(22);
    p[0] = 1;
    p[21] = 0x0F;  // 4-byte NAL lengths
    p.push_back(uint8_t(arrays.size()));
    for (const auto &[type, units] : arrays) {
        p.push_back(uint8_t(0x80 | type));
        p = cat({p, u16(uint32_t(units.size()))});
        for (const Bytes &u : units) p = cat({p, u16(uint32_t(u.size())), u});
    }
    return box("hvcC", p);
}

// An H.264 or HEVC SEI NAL unit with one user-data-unregistered message carrying `payload`.
inline Bytes userDataSei(bool hevc, std::string_view payload)
{
    Bytes unit = hevc ? Bytes{0x4E, 0x01} : Bytes{0x06};
    const size_t size = 16 + payload.size();
    unit.push_back(5);
    size_t left = size;
    while (left >= 255) {
        unit.push_back(0xFF);
        left -= 255;
    }
    unit.push_back(uint8_t(left));
    for (int i = 0; i < 16; ++i) unit.push_back(uint8_t(0xA0 + i));
    unit = cat({unit, text(payload)});
    unit.push_back(0x80);
    return unit;
}

// A sample made of NAL units, each with a 4-byte length.
inline Bytes sample(std::initializer_list<Bytes> units)
{
    Bytes out;
    for (const Bytes &u : units) out = cat({out, u32(uint32_t(u.size())), u});
    return out;
}

struct Track {
    std::string handler = "vide";
    Bytes sampleEntry;  // the whole entry box; a plain entry of the handler's type when empty
    std::vector<Bytes> samples;
    std::string handlerName;
    Bytes extra;  // more children of trak, after mdia
    bool co64 = false;
};

struct Movie {
    std::vector<Track> tracks;
    Bytes udta;                 // a whole box put into moov, after the tracks
    bool moovFirst = true;
    Bytes beforeMoov;           // top-level boxes written before the first of moov and mdat
    Bytes betweenBoxes;         // top-level boxes between moov and mdat
    Bytes trailing;             // raw bytes after everything
    uint32_t time = 3600u * 24u * 365u * 110u;
    std::string brand = "isom";
};

// Builds ftyp, moov and one mdat holding every sample, one chunk per sample, in track order.
inline Bytes buildMovie(const Movie &m)
{
    const Bytes ftyp = box("ftyp", cat({text(m.brand), u32(0), text(m.brand)}));
    const auto moovWith = [&](uint64_t dataStart) {
        Bytes traks;
        uint64_t at = dataStart;
        uint32_t id = 1;
        for (const Track &t : m.tracks) {
            Bytes sizes, offsets;
            for (const Bytes &s : t.samples) {
                sizes = cat({sizes, u32(uint32_t(s.size()))});
                offsets = cat({offsets, t.co64 ? u64(at) : u32(uint32_t(at))});
                at += s.size();
            }
            const Bytes entry = !t.sampleEntry.empty() ? t.sampleEntry : box(t.handler == "vide" ? "avc1" : t.handler, cat({zeros(6), u16(1)}));
            const Bytes stbl = box("stbl", cat({fullBox("stsd", 0, cat({u32(1), entry})),
                                                fullBox("stts", 0, u32(0)),
                                                fullBox("stsc", 0, cat({u32(1), u32(1), u32(1), u32(1)})),
                                                fullBox("stsz", 0, cat({u32(0), u32(uint32_t(t.samples.size())), sizes})),
                                                fullBox(t.co64 ? "co64" : "stco", 0, cat({u32(uint32_t(t.samples.size())), offsets}))}));
            const Bytes minf = box("minf", cat({fullBox("vmhd", 0, zeros(8)), stbl}));
            const Bytes mdia = box("mdia", cat({mdhd(m.time), hdlr(t.handler, t.handlerName), minf}));
            traks = cat({traks, box("trak", cat({tkhd(id++, m.time), mdia, t.extra}))});
        }
        return box("moov", cat({mvhd(m.time), traks, m.udta}));
    };
    Bytes data;
    for (const Track &t : m.tracks) {
        for (const Bytes &s : t.samples) data = cat({data, s});
    }
    const Bytes mdat = box("mdat", data);
    const size_t moovSize = moovWith(0).size();
    if (m.moovFirst) {
        const uint64_t start = ftyp.size() + m.beforeMoov.size() + moovSize + m.betweenBoxes.size() + 8;
        return cat({ftyp, m.beforeMoov, moovWith(start), m.betweenBoxes, mdat, m.trailing});
    }
    const uint64_t start = ftyp.size() + m.beforeMoov.size() + 8;
    return cat({ftyp, m.beforeMoov, mdat, m.betweenBoxes, moovWith(start), m.trailing});
}

// Finds the first box of a type anywhere under the given top-level boxes (walking known containers).
inline int64_t findBox(const Bytes &file, std::string_view type, size_t start = 0, size_t end = SIZE_MAX)
{
    end = std::min(end, file.size());
    size_t pos = start;
    while (end - pos >= 8) {
        const uint32_t size = u32be(file, pos);
        if (size < 8 || size > end - pos) return -1;
        if (startsWithAscii(file, int64_t(pos + 4), type)) return int64_t(pos);
        for (const char *c : {"moov", "trak", "mdia", "minf", "stbl", "udta", "mvex", "moof", "traf", "iprp"}) {
            if (startsWithAscii(file, int64_t(pos + 4), c)) {
                const int64_t inner = findBox(file, type, pos + 8, pos + size);
                if (inner >= 0) return inner;
            }
        }
        if (startsWithAscii(file, int64_t(pos + 4), "meta")) {
            const int64_t inner = findBox(file, type, pos + 12, pos + size);
            if (inner >= 0) return inner;
        }
        pos += size;
    }
    return -1;
}

}  // namespace blanqo::test::iso
