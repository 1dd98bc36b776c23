#include "features/cleaner/data/formats/jpeg_segments.h"

#include <cstring>

#include "features/cleaner/data/byte_range.h"
#include "features/cleaner/data/format_error.h"

namespace blanqo {

namespace {

// End of the entropy-coded data that starts at `pos`: the first 0xFF that introduces a real marker.
size_t entropyDataEnd(ByteView bytes, size_t pos)
{
    const size_t n = bytes.size();
    const uint8_t *data = bytes.data();
    while (pos < n) {
        const void *hit = std::memchr(data + pos, 0xFF, n - pos);
        if (!hit) return n;
        const size_t ff = size_t(static_cast<const uint8_t *>(hit) - data);
        if (ff + 1 >= n) return n;
        const uint8_t next = data[ff + 1];
        if (next == 0x00 || next == 0xFF || (next >= 0xD0 && next <= 0xD7)) {
            pos = ff + 1;
            continue;
        }
        return ff;
    }
    return n;
}

}  // namespace

JpegLayout splitJpegSegments(ByteView bytes)
{
    const size_t n = bytes.size();
    if (n < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) throw FormatError("Not a JPEG");
    const ByteRange range(bytes, "Truncated JPEG");
    JpegLayout layout;
    size_t pos = 2;
    while (pos < n) {
        if (bytes[pos] != 0xFF) throw FormatError("Corrupt JPEG marker");
        size_t p = pos;
        while (p < n && bytes[p] == 0xFF) ++p;
        if (p == n) throw FormatError("Truncated JPEG");
        const int marker = bytes[p];
        const size_t start = p - 1;
        pos = p + 1;
        if (marker == 0x00 || marker == 0xD8) throw FormatError("Unexpected JPEG marker");
        if (marker == 0xD9) {
            layout.segments.push_back({marker, start, pos});
            layout.trailingBytes = n - pos;
            break;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            layout.segments.push_back({marker, start, pos});
            continue;
        }
        if (!range.has(pos, 2)) throw FormatError("Truncated JPEG");
        const size_t length = range.u16be(pos);
        if (length < 2 || !range.has(pos, length)) throw FormatError("Truncated JPEG segment");
        size_t end = pos + length;
        if (marker == 0xDA) end = entropyDataEnd(bytes, end);
        layout.segments.push_back({marker, start, end});
        pos = end;
    }
    return layout;
}

}  // namespace blanqo
