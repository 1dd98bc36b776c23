/*
 * Reads the RIFF header, then walks the chunks once from offset 12, noting what the metadata
 * chunks hold and collecting the chunks to keep. With a null out it stops there, so inspecting and
 * cleaning share the same walk. Otherwise it writes a new header whose size is computed from the
 * kept chunks, copies them in their original order with the VP8X flags rewritten, and appends a
 * small EXIF chunk when the orientation has to survive.
 */
#include "features/cleaner/data/formats/webp_handler.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "features/cleaner/data/format_error.h"
#include "features/cleaner/data/formats/exif_inspector.h"
#include "features/cleaner/data/provenance.h"

namespace blanqo {

namespace {

constexpr std::array<std::string_view, 6> kCopied = {"VP8 ", "VP8L", "VP8X", "ALPH", "ANIM", "ANMF"};
constexpr uint8_t kIccFlag = 0x20;
constexpr uint8_t kExifFlag = 0x08;
// Clears the ICC, EXIF and XMP flags; alpha and animation stay.
constexpr uint8_t kFlagMask = 0xD3;

bool isCopied(std::string_view type) { return std::find(kCopied.begin(), kCopied.end(), type) != kCopied.end(); }

}  // namespace

HandlerResult WebpHandler::process(ByteView bytes, const CleanOptions &options, ByteSink *out) const
{
    if (bytes.size() < 12 || !startsWithAscii(bytes, 0, "RIFF") || !startsWithAscii(bytes, 8, "WEBP")) {
        throw FormatError("Not a WebP");
    }
    HandlerResult result;
    // The RIFF size leaves out the first 8 bytes. The sum is 64-bit because a size near 4 GiB
    // would wrap in 32 bits.
    const uint64_t riffEnd = uint64_t(u32le(bytes, 4)) + 8;
    if (riffEnd < bytes.size()) {
        result.findings.push_back({MetadataCategory::trailingData, "data after RIFF", int64_t(bytes.size() - riffEnd), true, {}});
    }
    const size_t limit = size_t(std::min<uint64_t>(riffEnd, bytes.size()));

    std::vector<WebpChunk> kept;
    std::optional<int> orientation;
    bool iccKept = false;
    bool extended = false;
    size_t pos = 12;
    // Fewer than 8 leftover bytes cannot hold a chunk header and end the walk without an error.
    while (limit >= 8 && pos <= limit - 8) {
        WebpChunk c;
        c.type = fourcc(bytes, pos);
        const uint32_t declared = u32le(bytes, pos + 4);
        c.start = pos;
        c.dataStart = pos + 8;
        // The loop condition keeps dataStart within limit, so this subtraction cannot wrap.
        if (declared > limit - c.dataStart) throw FormatError("Truncated WebP");
        c.dataEnd = c.dataStart + declared;
        // A declared size of 5 at pos 12 gives dataStart 20, dataEnd 25 and end 26.
        c.end = c.dataEnd + (declared & 1);
        pos = c.end;
        const int64_t size = int64_t(c.size());

        if (isCopied(c.type)) {
            extended |= c.type == "VP8X";
            kept.push_back(std::move(c));
        } else if (c.type == "ICCP") {
            addIccFindings(result.findings, bytes.subspan(c.dataStart, c.dataEnd - c.dataStart), size,
                           options.keepColorProfile);
            if (options.keepColorProfile) {
                iccKept = true;
                kept.push_back(std::move(c));
            }
        } else if (c.type == "EXIF") {
            // The TIFF header may follow a 6-byte prefix. The length check makes sure those bytes
            // belong to this chunk and not to the one after it.
            const size_t tiff = startsWithAscii(bytes, int64_t(c.dataStart), std::string_view("Exif\0\0", 6))
                                        && c.dataEnd - c.dataStart >= 6
                                    ? c.dataStart + 6
                                    : c.dataStart;
            const ExifInfo exif = ExifInspector::inspect(bytes, tiff, c.dataEnd);
            for (MetadataFinding f : exif.findings) {
                f.byteCount = f.sensitive ? size : 0;
                result.findings.push_back(std::move(f));
            }
            if (!orientation) orientation = exif.orientation;
        } else if (c.type == "XMP ") {
            result.findings.push_back({MetadataCategory::xmp, "XMP", size, true, {}});
            if (auto f = xmpProvenanceFinding(bytes.subspan(c.dataStart, c.dataEnd - c.dataStart))) {
                result.findings.push_back(std::move(*f));
            }
        } else {
            result.findings.push_back({MetadataCategory::container, c.type, size, true, {}});
        }
    }

    if (!out) return result;
    const int o = orientation.value_or(1);
    // Orientation 1 is upright and needs no tag. Without a VP8X chunk there is no flags byte to
    // announce EXIF, so a simple file gets none.
    const bool keepFlag = extended && options.keepOrientationFlag() && o >= 2;
    const uint8_t flagsSet = uint8_t((iccKept ? kIccFlag : 0) | (keepFlag ? kExifFlag : 0));
    Bytes exif;
    if (keepFlag) {
        exif = ascii4("EXIF");
        // Has to equal the length of what minimalTiff returns; being even, it needs no pad byte.
        const Bytes size = le32(26);
        const Bytes tiff = ExifInspector::minimalTiff(o);
        exif.insert(exif.end(), size.begin(), size.end());
        exif.insert(exif.end(), tiff.begin(), tiff.end());
    }
    size_t bodySize = exif.size();
    for (const WebpChunk &c : kept) bodySize += c.size();
    out->append(ascii4("RIFF"));
    // The 4 counts the WEBP FourCC. A single kept chunk with 5 data bytes has size 14, so the
    // field is 18 and the file 26 bytes long.
    out->append(le32(uint32_t(bodySize + 4)));
    out->append(ascii4("WEBP"));
    for (const WebpChunk &c : kept) {
        // A last chunk of odd size whose pad byte is missing gets one, so the copy is well formed.
        const size_t present = std::min(c.end, limit);
        if (c.type == "VP8X" && c.dataEnd > c.dataStart) {
            out->borrow(bytes.subspan(c.start, 8));
            // Input flags of 0x3C masked with 0xD3 leave 0x10; a kept ICC profile turns that into
            // 0x30.
            out->append({uint8_t((bytes[c.dataStart] & kFlagMask) | flagsSet)});
            out->borrow(bytes.subspan(c.dataStart + 1, present - c.dataStart - 1));
        } else {
            out->borrow(bytes.subspan(c.start, present - c.start));
        }
        if (present < c.end) out->append({0});
    }
    if (!exif.empty()) out->append(exif);
    return result;
}

}  // namespace blanqo
