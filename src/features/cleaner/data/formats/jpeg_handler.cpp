/*
 * Reports the metadata in a JPEG and, when given a sink, writes a copy without it. One pass over
 * the segments records findings and builds the list of segments to keep; whatever is not put on
 * that list is left out. Color profile and C2PA data are gathered across segments and their
 * findings inserted afterwards. The output is then either a losslessly rotated image behind the
 * kept header segments, or the kept segments in order with a minimal Exif orientation segment if
 * needed.
 */
#include "features/cleaner/data/formats/jpeg_handler.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "features/cleaner/data/formats/exif_inspector.h"
#include "features/cleaner/data/formats/jpeg_rotation.h"
#include "features/cleaner/data/formats/jpeg_segments.h"
#include "features/cleaner/data/provenance.h"

namespace blanqo {

namespace {

constexpr int kApp0 = 0xE0;
constexpr int kApp1 = 0xE1;
constexpr int kApp2 = 0xE2;
constexpr int kApp11 = 0xEB;
constexpr int kApp13 = 0xED;
constexpr int kApp14 = 0xEE;
constexpr int kCom = 0xFE;
constexpr size_t kJfifReplacementSize = 18;
// "ICC_PROFILE" NUL, then the chunk's sequence number and the chunk count.
constexpr size_t kIccChunkHeader = 14;

// The identifiers of standard and extended XMP share these 20 bytes.
constexpr std::string_view kXmpPrefix = "http://ns.adobe.com/";

struct CopiedSegment {
    // Points into the layout's segment list, which must outlive this entry.
    const JpegSegment *segment;
    bool jfifWithoutThumbnail = false;  // the 18-byte JFIF replacement is written instead
};

bool isAppOrComment(int marker) { return (marker >= 0xE0 && marker <= 0xEF) || marker == kCom; }

void appendSegment(ByteSink &out, ByteView bytes, const CopiedSegment &c)
{
    const JpegSegment &s = *c.segment;
    if (!c.jfifWithoutThumbnail) {
        out.borrow(bytes.subspan(s.start, s.end - s.start));
        return;
    }
    uint8_t jfif[kJfifReplacementSize];
    std::copy_n(bytes.begin() + s.start, kJfifReplacementSize, jfif);
    // The length field counts itself but not the marker, so 18 bytes in total are stored as 16, or
    // 0x0010.
    jfif[2] = 0x00;
    jfif[3] = 0x10;
    // Bytes 16 and 17 are the thumbnail's width and height; zero declares that none follows.
    jfif[16] = 0x00;
    jfif[17] = 0x00;
    out.append(ByteView(jfif, kJfifReplacementSize));
}

}  // namespace

// Without a sink the findings are the same, but nothing is written and the orientation caveat is
// not added.
HandlerResult JpegHandler::process(ByteView bytes, const CleanOptions &options, ByteSink *out) const
{
    const JpegLayout layout = splitJpegSegments(bytes);
    HandlerResult result;
    if (layout.trailingBytes > 0) {
        result.findings.push_back({MetadataCategory::trailingData, "data after end of image",
                                   int64_t(layout.trailingBytes), true, {}});
    }
    std::vector<CopiedSegment> copied;
    copied.reserve(layout.segments.size());
    std::optional<int> orientation;
    // A profile or a manifest store may span several segments; each is reported once, whole.
    Bytes icc, c2pa;
    int64_t iccSize = 0, c2paSize = 0;
    size_t iccAt = 0, c2paAt = 0;  // where their findings go, in file order
    int c2paInstance = -1;

    for (const JpegSegment &s : layout.segments) {
        if (!isAppOrComment(s.marker)) {
            copied.push_back({&s});
            continue;
        }
        // Skips the two marker bytes and the two length bytes.
        const size_t payload = s.start + 4;
        const size_t payloadSize = s.end - payload;
        const int64_t size = int64_t(s.end - s.start);
        const auto sig = [&](std::string_view text) { return startsWithAscii(bytes, int64_t(payload), text); };
        // Only records the finding. The segment disappears because its branch does not add it to
        // copied.
        const auto drop = [&](MetadataCategory category, std::string label, bool sensitive = true) {
            result.findings.push_back({category, std::move(label), size, sensitive, {}});
        };

        // The explicit length keeps the closing NUL in the comparison; a plain literal would lose
        // it.
        if (s.marker == kApp0 && sig(std::string_view("JFIF\0", 5))) {
            // In the payload the thumbnail's width and height are bytes 12 and 13. The segment
            // itself stays either way, and only a thumbnail makes it the short replacement.
            const bool thumbnail = payloadSize >= 14 && (bytes[payload + 12] != 0 || bytes[payload + 13] != 0);
            if (thumbnail) drop(MetadataCategory::thumbnail, "JFIF thumbnail");
            copied.push_back({&s, thumbnail});
        } else if (s.marker == kApp0 && sig("JFXX")) {
            drop(MetadataCategory::thumbnail, "JFXX thumbnail");
        } else if (s.marker == kApp14 && sig("Adobe")) {
            // The Adobe segment tells decoders which color transform was used, so dropping it
            // could change the colors.
            copied.push_back({&s});
        } else if (s.marker == kApp2 && sig(std::string_view("ICC_PROFILE\0", 12))) {
            // Remembers the position at the first chunk only; later chunks just add to the size
            // and the bytes.
            if (iccSize == 0) iccAt = result.findings.size();
            iccSize += size;
            if (payloadSize > kIccChunkHeader) icc.insert(icc.end(), bytes.begin() + ptrdiff_t(payload + kIccChunkHeader), bytes.begin() + ptrdiff_t(s.end));
            // The profile is reported whether or not it is kept.
            if (options.keepColorProfile) copied.push_back({&s});
        } else if (s.marker == kApp11
                   && (isC2paJumbfSegment(bytes.subspan(payload, payloadSize))
                       || (c2paInstance >= 0 && jumbfInstance(bytes.subspan(payload, payloadSize)) == c2paInstance))) {
            // Later segments of the store need not be recognizable by themselves; they are matched
            // by the instance number taken from this first one.
            if (c2paSize == 0) {
                c2paAt = result.findings.size();
                c2paInstance = jumbfInstance(bytes.subspan(payload, payloadSize));
            }
            c2paSize += size;
            // The store's bytes without the segment headers, so texts that straddle two segments join.
            c2pa.insert(c2pa.end(), bytes.begin() + ptrdiff_t(payload + kJumbfSegmentHeader), bytes.begin() + ptrdiff_t(s.end));
        } else if (s.marker == kApp2 && sig(std::string_view("MPF\0", 4))) {
            drop(MetadataCategory::thumbnail, "multi-picture (MPF)");
        } else if (s.marker == kApp1 && sig(std::string_view("Exif\0\0", 6))) {
            const ExifInfo exif = ExifInspector::inspect(bytes, payload + 6, s.end);
            for (MetadataFinding f : exif.findings) {
                // The whole segment is removed once, so its size goes to the sensitive findings
                // and the others count as zero bytes.
                f.byteCount = f.sensitive ? size : 0;
                result.findings.push_back(std::move(f));
            }
            // The first orientation found wins; a later Exif segment cannot replace it.
            if (!orientation) orientation = exif.orientation;
        } else if (s.marker == kApp1 && sig(kXmpPrefix)) {
            drop(MetadataCategory::xmp, "XMP");
            // Provenance named inside the XMP is a second finding for the same segment, next to
            // the general one.
            if (auto f = xmpProvenanceFinding(bytes.subspan(payload, payloadSize))) result.findings.push_back(std::move(*f));
        } else if (s.marker == kApp13 && sig("Photoshop 3.0")) {
            drop(MetadataCategory::iptc, "IPTC / Photoshop IRB");
        } else if (s.marker == kCom) {
            result.findings.push_back({MetadataCategory::comment, "JPEG comment", size, true,
                                       {{"Comment", latin1Text(bytes, payload, s.end)}}});
        } else {
            // Any other application segment is dropped too, so unknown kinds do not slip through.
            // Marker 0xE5 is labeled "APP5 segment".
            drop(MetadataCategory::container, "APP" + std::to_string(s.marker - kApp0) + " segment");
        }
    }

    // The later position first, so the earlier one still holds.
    const auto insertIcc = [&] {
        std::vector<MetadataFinding> found;
        addIccFindings(found, icc, iccSize, options.keepColorProfile);
        result.findings.insert(result.findings.begin() + ptrdiff_t(iccAt), found.begin(), found.end());
    };
    const auto insertC2pa = [&] {
        result.findings.insert(result.findings.begin() + ptrdiff_t(c2paAt),
                               c2paFinding("C2PA manifest (JUMBF)", c2paSize, c2pa));
    };
    // With the profile at 3 and the manifest at 1, inserting the manifest first would shift the
    // entries and make 3 point one place too early.
    if (iccSize > 0 && c2paSize > 0 && iccAt > c2paAt) {
        insertIcc();
        insertC2pa();
    } else {
        if (c2paSize > 0) insertC2pa();
        if (iccSize > 0) insertIcc();
    }

    if (!out) return result;

    // Orientation 1 is upright and is also assumed when none was found, so only values from 2 up
    // call for action.
    const int o = orientation.value_or(1);
    if (options.rotatePixels && o >= 2) {
        // The rotation gets all the original segments but may yield nothing; the code then falls
        // through to the plain copy below.
        if (auto body = rotateJpegLossless(bytes, layout.segments, o)) {
            out->append({0xFF, 0xD8});
            for (const CopiedSegment &c : copied) {
                // Only application segments come from the input here; the image data comes from
                // the rotated body, placed between a new start and end marker.
                if (isAppOrComment(c.segment->marker)) appendSegment(*out, bytes, c);
            }
            out->adopt(std::move(*body));
            out->append({0xFF, 0xD9});
            return result;
        }
    }

    const bool keepFlag = options.keepOrientationFlag() && o >= 2;
    // Reaching this with rotatePixels set and an orientation to apply means the rotation did not
    // succeed, so the caller is told that the flag remains.
    if (keepFlag && options.rotatePixels) result.caveats.add(CleanCaveat::orientationFlagKept);
    const Bytes flagSegment = keepFlag ? ExifInspector::minimalJpegExifSegment(o) : Bytes();
    // Starts as true when no flag is wanted, which switches off both places that write it.
    bool flagWritten = !keepFlag;
    // The input's own SOI starts the first run of kept bytes.
    out->borrow(bytes.first(2));
    for (const CopiedSegment &c : copied) {
        // JFIF expects its APP0 directly after the start marker, so the flag waits for the first
        // other segment: APP0, APP2, DQT becomes APP0, Exif, APP2, DQT.
        if (!flagWritten && c.segment->marker != kApp0) {
            out->append(flagSegment);
            flagWritten = true;
        }
        appendSegment(*out, bytes, c);
    }
    // Covers a list that holds nothing but APP0 segments, or nothing at all.
    if (!flagWritten) out->append(flagSegment);
    return result;
}

}  // namespace blanqo
