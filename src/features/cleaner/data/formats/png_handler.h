#pragma once

#include <string>
#include <vector>

#include "features/cleaner/data/format_handler.h"

namespace blanqo {

struct PngChunk {
    std::string type;
    size_t start = 0;  // the length field
    size_t end = 0;    // after the CRC

    size_t size() const { return end - start; }
};

struct PngLayout {
    std::vector<PngChunk> chunks;  // up to and including IEND
    size_t trailingBytes = 0;
};

// Splits a PNG (APNG included) into its chunks; throws FormatError on a damaged structure.
PngLayout splitPngChunks(ByteView bytes);

// Copies the chunks a decoder needs byte for byte (CRCs included) and drops every text, time,
// EXIF and unknown ancillary chunk; an orientation survives as a minimal "eXIf" chunk.
class PngHandler : public ByteFormatHandler {
public:
    HandlerResult process(ByteView bytes, const CleanOptions &options, ByteSink *out) const override;
    // Writes what process() would, copying the kept chunks file to file instead of through memory.
    HandlerResult sanitize(const std::filesystem::path &input, const std::filesystem::path &output,
                           const CleanOptions &options) const override;
};

}  // namespace blanqo
