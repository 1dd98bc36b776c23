// Contract: the first byte chooses the orientation, the rest is a JPEG file. Lossless rotation
// either declines or returns a body that, framed by SOI and EOI, splits into valid segments;
// it never crashes, hangs or allocates beyond what the image's data can justify.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "features/cleaner/data/format_error.h"
#include "features/cleaner/data/formats/jpeg_rotation.h"
#include "features/cleaner/data/formats/jpeg_segments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace blanqo;
    if (size < 1) return 0;
    const int orientation = 2 + data[0] % 7;
    const ByteView bytes(data + 1, size - 1);
    JpegLayout layout;
    try {
        layout = splitJpegSegments(bytes);
    } catch (const FormatError &) {
        return 0;
    }
    const auto body = rotateJpegLossless(bytes, layout.segments, orientation);
    if (!body) return 0;
    Bytes file = {0xFF, 0xD8};
    file.insert(file.end(), body->begin(), body->end());
    file.insert(file.end(), {0xFF, 0xD9});
    try {
        splitJpegSegments(file);
    } catch (const FormatError &) {
        std::abort();
    }
    return 0;
}
