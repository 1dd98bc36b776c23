/*
 * Walks a GIF block by block in one forward pass, finds the end of each block before deciding
 * about it, then either hands that range of the input to the sink or records a finding and moves
 * on. The sink is optional: without one the walk, the errors and the findings are the same, which
 * makes a scan agree with a cleaning run. Broken or cut-off data throws a FormatError, so a caller
 * must discard what the sink already holds.
 */
#include "features/cleaner/data/formats/gif_handler.h"

#include <string>

#include "features/cleaner/data/cleaner_limits.h"
#include "features/cleaner/data/format_error.h"

namespace blanqo {

namespace {

constexpr uint8_t kTrailer = 0x3B;
constexpr uint8_t kExtension = 0x21;
constexpr uint8_t kImage = 0x2C;

[[noreturn]] void truncated() { throw FormatError("Truncated GIF"); }

// The low three bits n mean 2^(n+1) colours of three bytes: flags 0x80 give 3 * 2 = 6 bytes, 0x87
// gives 3 * 256 = 768. Without the top bit there is no table.
size_t colorTableSize(uint8_t flags) { return (flags & 0x80) ? 3 * (size_t(2) << (flags & 7)) : 0; }

// The position after the terminating zero-size sub-block that follows `pos`.
size_t skipSubBlocks(ByteView bytes, size_t pos, std::string *collect = nullptr)
{
    for (;;) {
        if (pos >= bytes.size()) truncated();
        const size_t n = bytes[pos];
        if (n == 0) return pos + 1;
        // The subtraction cannot wrap because pos is inside the data here. A sub-block that ends
        // exactly at the end passes, and the next turn throws for the absent terminator.
        if (n > bytes.size() - pos - 1) truncated();
        // The limit is tested before the append, so the text can exceed it by one sub-block of up
        // to 255 bytes. The walk goes on regardless, since the end position is still needed.
        if (collect && collect->size() <= CleanerLimits::maxGifComment) collect->append(bytes.begin() + ptrdiff_t(pos + 1), bytes.begin() + ptrdiff_t(pos + 1 + n));
        pos += 1 + n;
    }
}

}  // namespace

HandlerResult GifHandler::process(ByteView bytes, const CleanOptions &, ByteSink *out) const
{
    if (bytes.size() < 13 || !(startsWithAscii(bytes, 0, "GIF87a") || startsWithAscii(bytes, 0, "GIF89a"))) {
        throw FormatError("Not a GIF");
    }
    const size_t header = 13 + colorTableSize(bytes[10]);
    if (header > bytes.size()) truncated();
    if (out) out->borrow(bytes.first(header));

    HandlerResult result;
    size_t pos = header;
    while (pos < bytes.size()) {
        const uint8_t kind = bytes[pos];
        if (kind == kTrailer) {
            const size_t trailing = bytes.size() - pos - 1;
            if (trailing > 0) result.findings.push_back({MetadataCategory::trailingData, "data after trailer", int64_t(trailing), true, {}});
            break;
        }
        if (kind == kImage) {
            if (bytes.size() - pos < 10) truncated();
            // The descriptor is 10 bytes long and its last byte holds the flags of the local
            // colour table that may follow.
            const size_t data = pos + 10 + colorTableSize(bytes[pos + 9]);
            // The LZW minimum code size byte, then the data sub-blocks.
            if (data >= bytes.size()) truncated();
            const size_t end = skipSubBlocks(bytes, data + 1);
            if (out) out->borrow(bytes.subspan(pos, end - pos));
            pos = end;
            continue;
        }
        if (kind != kExtension) throw FormatError("Corrupt GIF block");
        if (bytes.size() - pos < 2) truncated();
        const uint8_t label = bytes[pos + 1];
        std::string comment;
        const size_t end = skipSubBlocks(bytes, pos + 2, label == 0xFE ? &comment : nullptr);
        const int64_t size = int64_t(end - pos);
        const auto drop = [&](MetadataCategory category, const char *name) {
            result.findings.push_back({category, name, size, true, {{name, sizeLabel(size)}}});
        };
        bool keep = false;
        if (label == 0xF9) {
            keep = true;
        } else if (label == 0xFF) {
            // Two bytes of introducer and label, one length byte and the 11 characters compared
            // below make 14.
            if (bytes.size() - pos < 14) truncated();
            if (startsWithAscii(bytes, int64_t(pos + 3), "NETSCAPE2.0") || startsWithAscii(bytes, int64_t(pos + 3), "ANIMEXTS1.0")) {
                keep = true;
            } else if (startsWithAscii(bytes, int64_t(pos + 3), "XMP DataXMP")) {
                drop(MetadataCategory::xmp, "XMP");
            } else {
                drop(MetadataCategory::container, "application extension");
            }
        } else if (label == 0xFE) {
            const ByteView text(reinterpret_cast<const uint8_t *>(comment.data()), comment.size());
            result.findings.push_back({MetadataCategory::comment, "GIF comment", size, true,
                                       {{"Comment", latin1Text(text, 0, text.size())}}});
        } else if (label == 0x01) {
            drop(MetadataCategory::comment, "plain-text extension");
        } else {
            drop(MetadataCategory::container, "unknown extension");
        }
        if (keep && out) out->borrow(bytes.subspan(pos, end - pos));
        pos = end;
    }
    // Input that runs out without a trailer leaves the loop normally, so the byte is written here
    // and not copied from the input.
    if (out) out->append({kTrailer});
    return result;
}

}  // namespace blanqo
