#pragma once

#include "features/cleaner/data/format_handler.h"

namespace blanqo {

// Cleans a TIFF in place in a copy of the same length, because its image data is addressed by
// absolute offsets: every IFD keeps only its structural tags, removed values and sub-IFDs become
// zero bytes. BigTIFF and TIFF-based RAW files are refused.
class TiffHandler : public ByteFormatHandler {
public:
    static constexpr uint64_t kMaxTiffBytes = CleanerLimits::maxTiffBytes;

    HandlerResult process(ByteView bytes, const CleanOptions &options, ByteSink *out) const override;
};

}  // namespace blanqo
