#pragma once

#include <optional>
#include <span>

#include "features/cleaner/data/binary.h"
#include "features/cleaner/data/formats/jpeg_segments.h"

namespace blanqo {

// Applies an EXIF orientation (2 to 8) to a baseline or extended-sequential Huffman JPEG by
// rearranging its DCT coefficients, so no pixel changes. Returns the new body (tables, frame
// header, Huffman tables, scan header and entropy-coded data; no SOI, APPn, DRI or EOI), or
// nothing when the image cannot be turned exactly.
std::optional<Bytes> rotateJpegLossless(ByteView bytes, std::span<const JpegSegment> segments, int orientation);

}  // namespace blanqo
