#pragma once

#include "features/cleaner/data/format_handler.h"

namespace blanqo {

// Rebuilds an AVI's RIFF file without its top-level INFO list and IDIT date chunk; inside the header
// list, dates and vendor data become JUNK of the same size.
class AviHandler : public ByteFormatHandler {
public:
    HandlerResult process(ByteView bytes, const CleanOptions &options, ByteSink *out) const override;
};

}  // namespace blanqo
