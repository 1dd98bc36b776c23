#pragma once

#include <string>
#include <vector>

#include "features/cleaner/data/format_handler.h"

namespace blanqo {

struct WebpChunk {
    std::string type;
    size_t start = 0;      // the FourCC
    size_t dataStart = 0;  // start + 8
    size_t dataEnd = 0;    // dataStart + declared size
    size_t end = 0;        // dataEnd plus the pad byte of an odd size; may pass the file end by that byte

    size_t size() const { return end - start; }
};

// Keeps the image chunks (simple, lossless and extended formats, animation frames) and drops
// EXIF, XMP and unknown chunks; the VP8X flags are rewritten to match what is left.
class WebpHandler : public ByteFormatHandler {
public:
    HandlerResult process(ByteView bytes, const CleanOptions &options, ByteSink *out) const override;
};

}  // namespace blanqo
