#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "features/cleaner/data/binary.h"
#include "features/cleaner/domain/metadata_finding.h"

namespace blanqo {

struct ExifInfo {
    std::vector<MetadataFinding> findings;
    std::optional<int> orientation;
};

// Reads TIFF/EXIF structures into findings for display; shared by every handler that meets EXIF.
class ExifInspector {
public:
    // The TIFF structure occupies [start, end); offsets inside it are relative to `start`. Never throws.
    static ExifInfo inspect(ByteView bytes, size_t start, size_t end, const std::set<uint16_t> &ignore = {});
    // The 12-byte IFD entry at `entryPos` of a TIFF in [0, end); the value is "" when it cannot be read.
    static MetadataEntry describe(ByteView bytes, size_t end, size_t entryPos, const std::string &key);
    // 26 bytes, big-endian, holding only the orientation.
    static Bytes minimalTiff(int orientation);
    // FF E1, length 34, "Exif" 00 00 and the minimal TIFF: 36 bytes.
    static Bytes minimalJpegExifSegment(int orientation);
};

}  // namespace blanqo
