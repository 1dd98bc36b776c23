#pragma once

#include "features/cleaner/data/format_handler.h"

namespace blanqo {

// Keeps what a decoder needs, drops every metadata segment and everything after EOI, and
// applies the EXIF orientation to the pixels losslessly when it can.
class JpegHandler : public ByteFormatHandler {
public:
    HandlerResult process(ByteView bytes, const CleanOptions &options, ByteSink *out) const override;
};

}  // namespace blanqo
