/*
 * Drops metadata chunks from a PNG and copies the rest unchanged, reporting what was found.
 * walkChunks() checks the signature and turns the input into chunk spans, then sortChunk() decides
 * for each span whether it stays and adds findings to the result. The in-memory and the
 * file-to-file entry points share both steps and differ in how they read and write. An orientation
 * found while sorting is held until the write step, which puts a small new chunk in front of the
 * image data. Sorting ends before writing begins, so a damaged structure or an unknown critical
 * chunk throws before any output is made.
 */
#include "features/cleaner/data/formats/png_handler.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string_view>

#include "features/cleaner/data/byte_source.h"
#include "features/cleaner/data/cleaner_limits.h"
#include "features/cleaner/data/file_io.h"
#include "features/cleaner/data/format_error.h"
#include "features/cleaner/data/formats/exif_inspector.h"
#include "features/cleaner/data/provenance.h"

#include <zlib.h>

namespace blanqo {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Chunk types that stay whatever the options say. iCCP is absent because its fate depends on
// keepColorProfile, and eXIf because it is replaced by a rebuilt chunk.
constexpr std::array<std::string_view, 19> kCopied = {
    "IHDR", "PLTE", "IDAT", "IEND", "tRNS", "gAMA", "cHRM", "sRGB", "sBIT", "bKGD",
    "hIST", "pHYs", "sPLT", "acTL", "fcTL", "fdAT", "cICP", "mDCv", "cLLi",
};

bool isCopied(std::string_view type) { return std::find(kCopied.begin(), kCopied.end(), type) != kCopied.end(); }

// Returns an absolute index into `bytes`, or `end` when there is no zero. Callers that step past
// the zero must therefore clamp the result.
size_t findZero(ByteView bytes, size_t from, size_t end)
{
    const auto it = std::find(bytes.begin() + ptrdiff_t(from), bytes.begin() + ptrdiff_t(end), uint8_t(0));
    return size_t(it - bytes.begin());
}

// Anything outside printable ASCII becomes '?', so the keyword can go into a finding's label as it
// is; a keyword without a terminator is cut at the limit.
std::string keywordText(ByteView bytes, size_t from, size_t end)
{
    std::string out;
    for (size_t i = from; i < end && out.size() < CleanerLimits::maxPngKeyword; ++i) {
        const uint8_t c = bytes[i];
        out.push_back(c >= 0x20 && c <= 0x7E ? char(c) : '?');
    }
    return out;
}

MetadataFinding textChunkFinding(ByteView bytes, const PngChunk &c)
{
    // The payload lies between the 8 bytes of length and type and the 4 of CRC. walkChunks()
    // admits no chunk under 12 bytes, so data <= dataEnd holds even for an empty payload.
    const size_t data = c.start + 8;
    const size_t dataEnd = c.end - 4;
    const size_t zero = findZero(bytes, data, dataEnd);
    const std::string keyword = keywordText(bytes, data, zero);
    const int64_t size = int64_t(c.size());
    if (keyword == "XML:com.adobe.xmp") {
        return {MetadataCategory::xmp, "XMP", size, true, {{"XMP", sizeLabel(size)}}};
    }
    // With no zero in the payload, `zero` equals dataEnd and zero + 1 would reach into the CRC;
    // the clamp leaves an empty value instead.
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
        // With keyword "Title" at 8 its zero is at 13, the flag at 14 and the method at 15, so
        // language is 16. If both language tag and translated keyword are empty, translated is 17
        // and text is 18.
        const size_t translated = std::min(findZero(bytes, language, dataEnd) + 1, dataEnd);
        const size_t text = std::min(findZero(bytes, translated, dataEnd) + 1, dataEnd);
        value = utf8Text(bytes, text, dataEnd);
    }
    return {MetadataCategory::comment, c.type + " \"" + keyword + "\"", size, true, {{keyword, std::move(value)}}};
}

// The start of an iCCP chunk's profile, at most `cap` bytes: its header and tag table come first.
Bytes inflatedProfile(ByteView bytes, const PngChunk &c, size_t cap)
{
    const size_t data = c.start + 8;
    const size_t dataEnd = c.end - 4;
    // Skips the zero after the profile name and the compression method byte that follows it.
    const size_t compressed = std::min(findZero(bytes, data, dataEnd) + 2, dataEnd);
    Bytes out(cap);
    // The zeroed struct matters: null allocator fields make zlib use its own.
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return {};
    z.next_in = const_cast<Bytef *>(bytes.data() + compressed);
    z.avail_in = uInt(dataEnd - compressed);
    z.next_out = out.data();
    z.avail_out = uInt(cap);
    // The return code is not looked at because a partial result is enough: a full buffer, a
    // finished stream and damaged data all leave the bytes produced so far. With a cap of 4096 and
    // 1000 bytes of room left, 3096 are returned.
    inflate(&z, Z_SYNC_FLUSH);
    out.resize(cap - z.avail_out);
    inflateEnd(&z);
    return out;
}

std::string timeText(ByteView bytes, const PngChunk &c)
{
    const size_t data = c.start + 8;
    // Year (two bytes), month, day, hour, minute and second take 7 bytes. The values are printed
    // as stored, without a range check; 07 E8 03 05 starts the text with 2024-03-05.
    if (c.end - 4 - data < 7) return "";
    char buf[48];
    std::snprintf(buf, sizeof buf, "%u-%02u-%02u %02u:%02u:%02u", unsigned(u16be(bytes, data)), unsigned(bytes[data + 2]),
                  unsigned(bytes[data + 3]), unsigned(bytes[data + 4]), unsigned(bytes[data + 5]),
                  unsigned(bytes[data + 6]));
    return buf;
}

Bytes minimalExifChunk(int orientation)
{
    // This is the length field, so minimalTiff() has to return exactly 26 bytes.
    Bytes chunk = be32(26);
    const Bytes type = ascii4("eXIf");
    const Bytes tiff = ExifInspector::minimalTiff(orientation);
    chunk.insert(chunk.end(), type.begin(), type.end());
    chunk.insert(chunk.end(), tiff.begin(), tiff.end());
    // A PNG CRC covers the type and the data but not the length field, hence the skip of 4 bytes.
    const Bytes crc = be32(crc32(ByteView(chunk).subspan(4)));
    chunk.insert(chunk.end(), crc.begin(), crc.end());
    return chunk;
}

// Whether sorting the chunk out needs its content; the others are judged by type and size alone.
bool needsContent(std::string_view type)
{
    // Must name each type whose branch in sortChunk() reads `chunk`. sanitize() passes an empty
    // view for the others, and a size such as chunk.size() - 4 would wrap around on it.
    return type == "eXIf" || type == "tEXt" || type == "zTXt" || type == "iTXt" || type == "tIME" || type == "iCCP"
           || type == "caBX";
}

// Records what the chunk reveals and says whether it is kept; `chunk` is the whole chunk, length
// field to CRC, when needsContent(type), and may be empty otherwise.
bool sortChunk(const std::string &type, uint64_t chunkSize, ByteView chunk,
               const CleanOptions &options, HandlerResult &result, std::optional<int> &orientation)
{
    // `chunk` begins at its own length field, so the span is rebased to 0. Its size is 0 when the
    // content was not read, which is why reported sizes come from chunkSize.
    const PngChunk c{type, 0, chunk.size()};
    const int64_t size = int64_t(chunkSize);
    if (isCopied(type)) return true;
    if (type == "iCCP") {
        addIccFindings(result.findings, inflatedProfile(chunk, c, CleanerLimits::maxIccProfileRead), size,
                       options.keepColorProfile);
        // The profile is reported either way; this decides whether the original chunk is copied.
        return options.keepColorProfile;
    }
    if (type == "eXIf") {
        const ExifInfo exif = ExifInspector::inspect(chunk, 8, chunk.size() - 4);
        for (MetadataFinding f : exif.findings) {
            // The chunk is dropped as a unit, so a sensitive finding carries its full size and the
            // others carry 0.
            f.byteCount = f.sensitive ? size : 0;
            result.findings.push_back(std::move(f));
        }
        // Once set, the orientation is not replaced by a later eXIf chunk.
        if (!orientation) orientation = exif.orientation;
    } else if (type == "tEXt" || type == "zTXt" || type == "iTXt") {
        result.findings.push_back(textChunkFinding(chunk, c));
        if (result.findings.back().category == MetadataCategory::xmp) {
            if (auto f = xmpProvenanceFinding(chunk)) result.findings.push_back(std::move(*f));
        }
    } else if (type == "tIME") {
        result.findings.push_back({MetadataCategory::dateTime, "tIME", size, true, {{"tIME", timeText(chunk, c)}}});
    } else if (type == "caBX") {
        result.findings.push_back(c2paFinding("C2PA manifest (caBX)", size, chunk.size() > 12 ? chunk.subspan(8, chunk.size() - 12) : ByteView()));
    } else if (type[0] >= 'A' && type[0] <= 'Z') {  // fourcc() keeps letters as they are
        // An uppercase first letter means a decoder must understand the chunk, so dropping it
        // could change or break the picture.
        throw FormatError("Unknown critical PNG chunk " + type);
    } else {
        result.findings.push_back({MetadataCategory::container, type, size, true, {{"Chunk " + type, sizeLabel(size)}}});
    }
    return false;
}

// Walks the chunk headers of an input of `length` bytes, which `read(pos, n, dst)` fills (with
// fewer bytes only past its end), so a file need not be read beyond them.
template <typename Read>
PngLayout walkChunks(uint64_t length, Read read)
{
    uint8_t head[8];
    // The length test comes first because the in-memory reader copies without checking bounds.
    if (length < 8 || read(0, 8, head) < 8 || !std::equal(std::begin(kSignature), std::end(kSignature), head)) {
        throw FormatError("Not a PNG");
    }
    PngLayout layout;
    uint64_t pos = 8;
    // 12 bytes is a chunk with no data. The subtraction cannot wrap, as pos never passes length.
    while (length - pos >= 12) {
        if (read(pos, 8, head) < 8) throw FormatError("Truncated PNG chunk");
        const ByteView h(head, 8);
        // Computed in 64 bits, so a length field near 4 GiB cannot overflow. An IHDR at 8 with 13
        // data bytes ends at 8 + 13 + 12 = 33.
        const uint64_t end = pos + u32be(h, 0) + 12;
        if (end > length) throw FormatError("Truncated PNG chunk");
        layout.chunks.push_back({fourcc(h, 4), size_t(pos), size_t(end)});
        pos = end;
        if (layout.chunks.back().type == "IEND") {
            // Bytes after IEND belong to no chunk and so are never copied. If IEND ends at 980 in
            // an input of 1000 bytes, 20 are trailing.
            layout.trailingBytes = size_t(length - pos);
            return layout;
        }
    }
    throw FormatError("PNG has no IEND chunk");
}

void reportTrailing(const PngLayout &layout, HandlerResult &result)
{
    if (layout.trailingBytes > 0) {
        result.findings.push_back({MetadataCategory::trailingData, "data after IEND", int64_t(layout.trailingBytes), true, {}});
    }
}

}  // namespace

PngLayout splitPngChunks(ByteView bytes)
{
    return walkChunks(bytes.size(), [&](uint64_t pos, size_t n, uint8_t *dst) {
        std::copy_n(bytes.begin() + ptrdiff_t(pos), n, dst);
        return n;
    });
}

// A null `out` means analysis alone: the findings are the same and nothing is written.
HandlerResult PngHandler::process(ByteView bytes, const CleanOptions &options, ByteSink *out) const
{
    const PngLayout layout = splitPngChunks(bytes);
    HandlerResult result;
    reportTrailing(layout, result);
    // Points into layout.chunks, which must not change while these pointers are in use.
    std::vector<const PngChunk *> kept;
    kept.reserve(layout.chunks.size());
    std::optional<int> orientation;
    for (const PngChunk &c : layout.chunks) {
        const ByteView chunk = bytes.subspan(c.start, c.size());
        if (sortChunk(c.type, c.size(), chunk, options, result, orientation)) kept.push_back(&c);
    }

    if (!out) return result;
    const int o = orientation.value_or(1);
    // Orientation 1 is the normal position, so a flag is worth writing from 2 upwards.
    bool flagPending = options.keepOrientationFlag() && o >= 2;
    out->borrow(bytes.first(8));
    for (const PngChunk *c : kept) {
        // Goes before the first IDAT because IDAT chunks must stay consecutive.
        if (flagPending && c->type == "IDAT") {
            out->append(minimalExifChunk(o));
            flagPending = false;
        }
        out->borrow(bytes.subspan(c->start, c->size()));
    }
    return result;
}

HandlerResult PngHandler::sanitize(const std::filesystem::path &input, const std::filesystem::path &output,
                                   const CleanOptions &options) const
{
    // Only the chunk headers and the metadata chunks are read; the image data goes file to file,
    // which spares reading it and writing it back from memory. The bytes written equal process()'s.
    checkSize(input);
    const FileSource source(input);
    const PngLayout layout = walkChunks(source.length(), [&](uint64_t pos, size_t n, uint8_t *dst) {
        // May return fewer bytes than asked, which walkChunks() turns into a FormatError.
        return source.readAt(pos, dst, n);
    });
    HandlerResult result;
    reportTrailing(layout, result);
    std::vector<const PngChunk *> kept;
    kept.reserve(layout.chunks.size());
    std::optional<int> orientation;
    Bytes content;
    for (const PngChunk &c : layout.chunks) {
        // Makes sure a chunk that is not read is sorted with an empty view and not with the
        // previous chunk's bytes.
        content.clear();
        if (needsContent(c.type)) {
            content.resize(c.size());
            if (source.readAt(c.start, content.data(), content.size()) != content.size()) {
                throw FormatError("Truncated PNG chunk");
            }
        }
        if (sortChunk(c.type, c.size(), content, options, result, orientation)) kept.push_back(&c);
    }

    const int o = orientation.value_or(1);
    bool flagPending = options.keepOrientationFlag() && o >= 2;
    // Declared outside the loop so that it lives until writeFileRuns() has returned.
    const Bytes flag = flagPending ? minimalExifChunk(o) : Bytes();
    std::vector<OutputRun> runs{{{}, 0, 8}};
    for (const PngChunk *c : kept) {
        if (flagPending && c->type == "IDAT") {
            runs.push_back({flag});
            flagPending = false;
        }
        OutputRun &last = runs.back();
        // Neighbouring chunks join into one run. With IHDR at 8 to 33 and a dropped chunk at 33 to
        // 83, the first run is 0 to 33 and the next starts at 83. The flag's run has its own bytes
        // and is never extended.
        if (last.bytes.empty() && last.offset + last.size == c->start) {
            last.size += c->size();
        } else {
            runs.push_back({{}, c->start, c->size()});
        }
    }
    writeFileRuns(output, source, runs);
    return result;
}

}  // namespace blanqo
