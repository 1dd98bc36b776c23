#include "features/cleaner/data/formats/png_handler.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string_view>

#include "features/cleaner/data/format_error.h"
#include "features/cleaner/data/formats/exif_inspector.h"

namespace blanqo {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr size_t kMaxKeyword = 80;

constexpr std::array<std::string_view, 19> kCopied = {
    "IHDR", "PLTE", "IDAT", "IEND", "tRNS", "gAMA", "cHRM", "sRGB", "sBIT", "bKGD",
    "hIST", "pHYs", "sPLT", "acTL", "fcTL", "fdAT", "cICP", "mDCv", "cLLi",
};

bool isCopied(std::string_view type) { return std::find(kCopied.begin(), kCopied.end(), type) != kCopied.end(); }

size_t findZero(ByteView bytes, size_t from, size_t end)
{
    const auto it = std::find(bytes.begin() + ptrdiff_t(from), bytes.begin() + ptrdiff_t(end), uint8_t(0));
    return size_t(it - bytes.begin());
}

std::string keywordText(ByteView bytes, size_t from, size_t end)
{
    std::string out;
    for (size_t i = from; i < end && out.size() < kMaxKeyword; ++i) {
        const uint8_t c = bytes[i];
        out.push_back(c >= 0x20 && c <= 0x7E ? char(c) : '?');
    }
    return out;
}

MetadataFinding textChunkFinding(ByteView bytes, const PngChunk &c)
{
    const size_t data = c.start + 8;
    const size_t dataEnd = c.end - 4;
    const size_t zero = findZero(bytes, data, dataEnd);
    const std::string keyword = keywordText(bytes, data, zero);
    const int64_t size = int64_t(c.size());
    if (keyword == "XML:com.adobe.xmp") {
        return {MetadataCategory::xmp, "XMP", size, true, {{"XMP", sizeLabel(size)}}};
    }
    const size_t after = std::min(zero + 1, dataEnd);
    std::string value;
    if (c.type == "tEXt") {
        value = latin1Text(bytes, after, dataEnd);
    } else if (c.type == "zTXt") {
        value = "<compressed text>";
    } else if (after < dataEnd && bytes[after] == 1) {
        value = "<compressed text>";
    } else {
        // Compression flag and method, then the language tag and the translated keyword.
        const size_t language = std::min(after + 2, dataEnd);
        const size_t translated = std::min(findZero(bytes, language, dataEnd) + 1, dataEnd);
        const size_t text = std::min(findZero(bytes, translated, dataEnd) + 1, dataEnd);
        value = utf8Text(bytes, text, dataEnd);
    }
    return {MetadataCategory::comment, c.type + " \"" + keyword + "\"", size, true, {{keyword, std::move(value)}}};
}

std::string timeText(ByteView bytes, const PngChunk &c)
{
    const size_t data = c.start + 8;
    if (c.end - 4 - data < 7) return "";
    char buf[48];
    std::snprintf(buf, sizeof buf, "%u-%02u-%02u %02u:%02u:%02u", unsigned(u16be(bytes, data)), unsigned(bytes[data + 2]),
                  unsigned(bytes[data + 3]), unsigned(bytes[data + 4]), unsigned(bytes[data + 5]),
                  unsigned(bytes[data + 6]));
    return buf;
}

Bytes minimalExifChunk(int orientation)
{
    Bytes chunk = be32(26);
    const Bytes type = ascii4("eXIf");
    const Bytes tiff = ExifInspector::minimalTiff(orientation);
    chunk.insert(chunk.end(), type.begin(), type.end());
    chunk.insert(chunk.end(), tiff.begin(), tiff.end());
    const Bytes crc = be32(crc32(ByteView(chunk).subspan(4)));
    chunk.insert(chunk.end(), crc.begin(), crc.end());
    return chunk;
}

}  // namespace

PngLayout splitPngChunks(ByteView bytes)
{
    if (bytes.size() < 8 || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin())) {
        throw FormatError("Not a PNG");
    }
    PngLayout layout;
    size_t pos = 8;
    while (bytes.size() - pos >= 12) {
        const uint64_t end = uint64_t(pos) + u32be(bytes, pos) + 12;
        if (end > bytes.size()) throw FormatError("Truncated PNG chunk");
        layout.chunks.push_back({fourcc(bytes, pos + 4), pos, size_t(end)});
        pos = size_t(end);
        if (layout.chunks.back().type == "IEND") {
            layout.trailingBytes = bytes.size() - pos;
            return layout;
        }
    }
    throw FormatError("PNG has no IEND chunk");
}

HandlerResult PngHandler::process(ByteView bytes, const CleanOptions &options, ByteSink *out) const
{
    const PngLayout layout = splitPngChunks(bytes);
    HandlerResult result;
    if (layout.trailingBytes > 0) {
        result.findings.push_back({MetadataCategory::trailingData, "data after IEND", int64_t(layout.trailingBytes), true, {}});
    }
    std::vector<const PngChunk *> kept;
    kept.reserve(layout.chunks.size());
    std::optional<int> orientation;

    for (const PngChunk &c : layout.chunks) {
        const int64_t size = int64_t(c.size());
        if (isCopied(c.type)) {
            kept.push_back(&c);
        } else if (c.type == "iCCP") {
            result.findings.push_back({MetadataCategory::colorProfile, "ICC profile", size, false, {}});
            if (options.keepColorProfile) kept.push_back(&c);
        } else if (c.type == "eXIf") {
            const ExifInfo exif = ExifInspector::inspect(bytes, c.start + 8, c.end - 4);
            for (MetadataFinding f : exif.findings) {
                f.byteCount = f.sensitive ? size : 0;
                result.findings.push_back(std::move(f));
            }
            if (!orientation) orientation = exif.orientation;
        } else if (c.type == "tEXt" || c.type == "zTXt" || c.type == "iTXt") {
            result.findings.push_back(textChunkFinding(bytes, c));
        } else if (c.type == "tIME") {
            result.findings.push_back({MetadataCategory::dateTime, "tIME", size, true, {{"tIME", timeText(bytes, c)}}});
        } else if (c.type == "caBX") {
            result.findings.push_back(
                {MetadataCategory::provenance, "C2PA manifest (caBX)", size, true, {{"C2PA manifest", sizeLabel(size)}}});
        } else if (bytes[c.start + 4] >= 'A' && bytes[c.start + 4] <= 'Z') {
            throw FormatError("Unknown critical PNG chunk " + c.type);
        } else {
            result.findings.push_back({MetadataCategory::container, c.type, size, true, {{"Chunk " + c.type, sizeLabel(size)}}});
        }
    }

    if (!out) return result;
    const int o = orientation.value_or(1);
    bool flagPending = options.keepOrientationFlag() && o >= 2;
    out->borrow(bytes.first(8));
    for (const PngChunk *c : kept) {
        if (flagPending && c->type == "IDAT") {
            out->append(minimalExifChunk(o));
            flagPending = false;
        }
        out->borrow(bytes.subspan(c->start, c->size()));
    }
    return result;
}

}  // namespace blanqo
