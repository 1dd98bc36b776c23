#pragma once

#include "features/cleaner/data/format_handler.h"

namespace blanqo {

// Copies the header, colour tables, images, graphic control and looping extensions; drops
// comments, XMP and every other extension, and always ends the copy with a trailer.
class GifHandler : public ByteFormatHandler {
public:
    HandlerResult process(ByteView bytes, const CleanOptions &options, ByteSink *out) const override;
};

}  // namespace blanqo
