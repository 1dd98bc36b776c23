#pragma once

#include "features/cleaner/data/format_handler.h"
#include "features/cleaner/domain/media_format.h"

namespace blanqo {

class ByteSource;

// Office Open XML, OpenDocument and EPUB files, cleaned in memory: personal properties, comment
// and revision authors, thumbnails and printer settings removed or blanked, embedded pictures and
// videos cleaned by their own handlers, and the archive rewritten in a fixed form.
class ZipDocumentHandler final : public ByteFormatHandler {
public:
    HandlerResult process(ByteView bytes, const CleanOptions &options, ByteSink *out) const override;
    // Documents embedded in a document are cleaned one level deep.
    static HandlerResult processNested(ByteView bytes, ByteSink *out, int depth);
};

// officeDocument, openDocument or epub for a ZIP that holds one; unknown otherwise.
MediaFormat detectZipDocument(const ByteSource &source);
MediaFormat detectZipDocument(ByteView bytes);

}  // namespace blanqo
