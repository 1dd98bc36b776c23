#pragma once

#include "features/cleaner/data/format_handler.h"
#include "features/cleaner/data/formats/pdf/pdf_embedded.h"
#include "features/cleaner/data/formats/pdf/pdf_scanner.h"

namespace blanqo {

// Writes a new file of only the objects reachable from the catalog, with a fresh
// cross-reference table; everything else (Info, IDs, XMP, old revisions) is left behind.
class PdfHandler : public ByteFormatHandler {
public:
    HandlerResult process(ByteView bytes, const CleanOptions &options, ByteSink *out) const override;
    // A document embedded in another one: it shares the outer document's nesting and budget.
    static HandlerResult processNested(ByteView bytes, const CleanOptions &options, ByteSink *out, PdfNesting &nesting);
};

}  // namespace blanqo
