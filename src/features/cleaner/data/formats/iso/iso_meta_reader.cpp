/*
 * Turns a `udta` or `meta` payload into key and value pairs for display. User data is walked child
 * by child, and a `meta` inside it goes through the same reader as a top-level one. There `keys`
 * may supply names, while the items of `ilst` supply the values. Both readers append to one list,
 * which is dropped whole if parsing throws.
 */
#include "features/cleaner/data/formats/iso/iso_meta_reader.h"

#include <cstdio>
#include <string>

#include "features/cleaner/data/formats/iso/iso_node.h"

namespace blanqo::iso {

namespace {

constexpr std::string_view kQuickTimePrefix = "com.apple.quicktime.";

// Needs at least 8 bytes, which the caller checks: a type indicator and a second 4-byte field come
// before the value.
std::string dataValue(ByteView data)
{
    const uint32_t typeIndicator = u32be(data, 0) & 0xFFFFFF;
    const ByteView value = data.subspan(8);
    if (typeIndicator == 1) return utf8Text(value, 0, value.size());
    if ((typeIndicator == 21 || typeIndicator == 22) && value.size() <= 8) {
        uint64_t n = 0;
        for (const uint8_t b : value) n = n << 8 | b;
        return std::to_string(n);
    }
    // Appended rather than prepended: GCC 12 reads `"<" + std::string&&` as an overlapping copy.
    if (value.size() > 12) return std::string("<").append(std::to_string(value.size())).append(" bytes>");
    std::string hex;
    for (const uint8_t b : value) {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%02x", b);
        if (!hex.empty()) hex += ' ';
        hex += buf;
    }
    return hex;
}

void readMeta(ByteView payload, std::vector<MetadataEntry> &out)
{
    // A QuickTime `meta` starts directly with its children, so the first child's type sits at byte
    // 4; the ISO form has 4 bytes of version and flags to skip first.
    const size_t start = startsWithAscii(payload, 4, "hdlr") ? 0 : 4;
    const std::vector<IsoNode> children = IsoNode::parse(payload, start);
    std::vector<std::string> keys;
    if (const IsoNode *k = IsoNode::find(children, "keys"); k && k->bytes().size() > 15) {
        const Bytes &b = k->bytes();
        const uint32_t count = u32be(b, 4);
        size_t pos = 8;
        for (uint32_t i = 0; i < count && pos <= b.size() && b.size() - pos >= 8; ++i) {
            const uint32_t size = u32be(b, pos);
            // The size counts its own 8-byte header, so a smaller one would make the text range
            // run backwards. Keys read so far are kept.
            if (size < 8 || size > b.size() - pos) break;
            keys.push_back(utf8Text(b, pos + 8, pos + size));
            pos += size;
        }
    }
    const IsoNode *ilst = IsoNode::find(children, "ilst");
    if (!ilst) return;
    for (const IsoNode &item : IsoNode::parse(ilst->bytes())) {
        const std::vector<IsoNode> parts = IsoNode::parse(item.bytes());
        const IsoNode *data = IsoNode::find(parts, "data");
        if (!data || data->bytes().size() <= 7) continue;
        // With `keys` present the item's type is a 1-based index: type 2 picks keys[1]. Zero or an
        // index past the list falls back to the type itself.
        std::string key = !keys.empty() && item.typeCode >= 1 && item.typeCode - 1 < keys.size()
                              ? keys[item.typeCode - 1]
                              : item.type;
        if (key.starts_with(kQuickTimePrefix)) key.erase(0, kQuickTimePrefix.size());
        // iTunes freeform atoms say what they hold in their name part.
        if (const IsoNode *name = IsoNode::find(parts, "name"); item.type == "----" && name && name->bytes().size() > 4) {
            key = "----:" + utf8Text(name->bytes(), 4, name->bytes().size());
        }
        out.push_back({std::move(key), dataValue(data->bytes())});
    }
}

void readUdta(ByteView payload, std::vector<MetadataEntry> &out)
{
    for (const IsoNode &child : IsoNode::parse(payload)) {
        const Bytes &b = child.bytes();
        if (child.type == "meta") {
            readMeta(b, out);
        } else if (b.size() >= 4 && u16be(b, 0) > 0 && u16be(b, 0) <= b.size() - 4) {
            // A 16-bit length and 2 more bytes precede the text: length 5 reads bytes 4 to 8, so
            // the payload needs at least 9.
            out.push_back({child.type, utf8Text(b, 4, 4 + u16be(b, 0))});
        } else {
            out.push_back({child.type, sizeLabel(int64_t(b.size()))});
        }
    }
}

}  // namespace

std::vector<MetadataEntry> IsoMetaReader::read(std::string_view boxType, ByteView payload)
{
    std::vector<MetadataEntry> out;
    try {
        if (boxType == "udta") readUdta(payload, out);
        else if (boxType == "meta") readMeta(payload, out);
    } catch (...) {
        return {};
    }
    return out;
}

}  // namespace blanqo::iso
