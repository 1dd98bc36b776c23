#pragma once

#include <string>

#include "features/cleaner/data/binary.h"
#include "features/cleaner/data/cleaner_limits.h"
#include "features/cleaner/data/formats/pdf/pdf_parser.h"
#include "features/cleaner/domain/clean_options.h"
#include "features/cleaner/domain/handler_result.h"
#include "features/cleaner/domain/media_format.h"

namespace blanqo {

// Shared by a document and the documents embedded in it: how deep the cleaning is, and how many
// decoded attachment bytes all of them may still hold.
struct PdfNesting {
    int depth = 0;
    size_t budget = CleanerLimits::pdfMaxEmbeddedBytes;
};

// One embedded file, decoded and cleaned in memory by the handler of its format.
struct PdfAttachment {
    MediaFormat format = MediaFormat::unknown;
    std::string keptBecause; // empty when it was cleaned
    HandlerResult result;    // the handler's findings and caveats about the file as it was
    uint64_t cleanedSize = 0;
    Bytes deflated; // the cleaned file, zlib-compressed, when asked for
};

// `data` is the stream's data and `dict` its dictionary. The handler always writes its copy, so
// that analysing and cleaning meet the same failures and report the same.
PdfAttachment cleanPdfAttachment(ByteView data, const PValue &dict, const CleanOptions &options, PdfNesting &nesting,
                                 bool keepBytes);

} // namespace blanqo
