/*
 * Assembles ICC profiles in memory. iccProfile picks the tag builders by version, then lays out a
 * 128-byte header, the tag count, a table of 12-byte entries and the tag data. Offsets follow from
 * the number of tags, so the tag list must be complete before the table is written.
 */
#pragma once

// Small ICC display profiles: a description and, when given, a copyright, as version 2 text
// types or as version 4 localized Unicode; enough for exiftool, libheif and the engine to read.

#include <string_view>
#include <utility>
#include <vector>

#include "png_builder.h"
#include "test_support.h"

namespace blanqo::test {

inline Bytes iccV2Description(std::string_view name)
{
    Bytes desc = bytesFrom("desc");
    desc.resize(8, 0);
    // The count takes in the terminating zero: "Test RGB" has 8 characters and gives 9.
    const Bytes count = be32(uint32_t(name.size() + 1));
    desc.insert(desc.end(), count.begin(), count.end());
    desc.insert(desc.end(), name.begin(), name.end());
    desc.resize(desc.size() + 1 + 8 + 3 + 67, 0);  // terminator, empty Unicode and ScriptCode texts
    return desc;
}

inline Bytes iccV2Text(std::string_view text)
{
    Bytes tag = bytesFrom("text");
    tag.resize(8, 0);
    tag.insert(tag.end(), text.begin(), text.end());
    tag.push_back(0);
    return tag;
}

// One English record, UTF-16BE (ASCII texts only).
inline Bytes iccMluc(std::string_view text)
{
    Bytes tag = bytesFrom("mluc");
    tag.resize(8, 0);
    // Record count, record size, language and country, text length in bytes, text offset. The
    // offset is 28: the 8 bytes above plus these five 4-byte fields.
    for (const Bytes &b : {be32(1), be32(12), bytesFrom("enUS"), be32(uint32_t(text.size() * 2)), be32(28)}) {
        tag.insert(tag.end(), b.begin(), b.end());
    }
    for (char c : text) {
        tag.push_back(0);
        tag.push_back(uint8_t(c));
    }
    return tag;
}

inline Bytes iccProfile(std::string_view description, std::string_view copyright = {}, bool version4 = false)
{
    std::vector<std::pair<std::string, Bytes>> tags = {
        {"desc", version4 ? iccMluc(description) : iccV2Description(description)}};
    if (!copyright.empty()) tags.push_back({"cprt", version4 ? iccMluc(copyright) : iccV2Text(copyright)});
    Bytes icc(128, 0);
    const auto put = [&](size_t at, const Bytes &b) { std::copy(b.begin(), b.end(), icc.begin() + ptrdiff_t(at)); };
    put(8, version4 ? Bytes{4, 0x30, 0, 0} : Bytes{2, 0x10, 0, 0});
    put(12, bytesFrom("mntrRGB XYZ "));
    put(36, bytesFrom("acsp"));
    put(68, be32(0xF6D6));  // D50
    put(72, be32(0x10000));
    put(76, be32(0xD32D));
    const Bytes count = be32(uint32_t(tags.size()));
    icc.insert(icc.end(), count.begin(), count.end());
    size_t offset = 128 + 4 + 12 * tags.size();
    Bytes data;
    for (auto &[sig, tag] : tags) {
        // Padding comes first so that the table holds the padded size and the next offset stays a
        // multiple of four: a lone version 2 "Test RGB" takes 99 bytes, stored as 100 at offset
        // 144.
        tag.resize((tag.size() + 3) / 4 * 4, 0);
        for (const Bytes &b : {bytesFrom(sig), be32(uint32_t(offset + data.size())), be32(uint32_t(tag.size()))}) {
            icc.insert(icc.end(), b.begin(), b.end());
        }
        data.insert(data.end(), tag.begin(), tag.end());
    }
    icc.insert(icc.end(), data.begin(), data.end());
    // Written last, once the total is known: 244 bytes in that example.
    put(0, be32(uint32_t(icc.size())));
    return icc;
}

}  // namespace blanqo::test
