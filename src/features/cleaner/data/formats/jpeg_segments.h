#pragma once

#include <cstddef>
#include <vector>

#include "features/cleaner/data/binary.h"

namespace blanqo {

// One marker segment: `start` is the 0xFF before the marker code, `end` is just past the segment
// (for SOS, past the entropy-coded data that follows the header).
struct JpegSegment {
    int marker = 0;
    size_t start = 0;
    size_t end = 0;
};

struct JpegLayout {
    std::vector<JpegSegment> segments;
    size_t trailingBytes = 0;  // bytes after EOI
};

// End of the entropy-coded data that starts at `pos`: the first 0xFF that introduces a real
// marker, or the end of the bytes. `widest` false keeps to the baseline vector path.
size_t entropyDataEnd(ByteView bytes, size_t pos, bool widest = true);

// Splits a whole JPEG file; throws FormatError with the short messages the reports show.
JpegLayout splitJpegSegments(ByteView bytes);

}  // namespace blanqo
