/*
 * Cleans one file embedded in a PDF, in memory. The stored data is inflated if need be, its format
 * is detected from the first bytes, and the matching handler writes a cleaned copy into a sink,
 * which is compressed again when the caller wants the bytes. A nested PDF goes back into the PDF
 * handler with the shared depth and budget. Obstacles on the way end in a reason in keptBecause
 * instead of an exception.
 */
#include "features/cleaner/data/formats/pdf/pdf_embedded.h"

#include <zlib.h>

#include <algorithm>

#include "features/cleaner/data/clean_pipeline.h"
#include "features/cleaner/data/format_detector.h"
#include "features/cleaner/data/format_error.h"
#include "features/cleaner/data/formats/pdf/pdf_handler.h"
#include "features/cleaner/data/formats/pdf/pdf_scanner.h"

namespace blanqo {

namespace {

Bytes deflateBytes(ByteView data)
{
    // compressBound gives the worst case; compress2 then lowers size to the bytes really written,
    // and the buffer is cut to that.
    uLongf size = compressBound(uLong(data.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, data.data(), uLong(data.size()), Z_DEFAULT_COMPRESSION) != Z_OK) {
        throw std::bad_alloc();
    }
    out.resize(size);
    return out;
}

// Decoding parameters that change nothing: absent, null or an empty dictionary.
bool plainParameters(const PValue *parms)
{
    if (!parms) return true;
    if (parms->is(PValue::Kind::dict)) return parms->entries.empty();
    return parms->is(PValue::Kind::atom);
}

} // namespace

PdfAttachment cleanPdfAttachment(ByteView data, const PValue &dict, const CleanOptions &options, PdfNesting &nesting,
                                 bool keepBytes)
{
    PdfAttachment a;
    const PValue *filter = dict.get("Filter");
    PdfBuffer inflated;
    ByteView decoded = data;
    if (dict.get("F")) {
        a.keptBecause = "data kept in another file";
        return a;
    }
    // An empty Filter array means the data is stored plain, so it is used as it is and costs no
    // budget.
    if (filter && !(filter->is(PValue::Kind::array) && filter->items.empty())) {
        if (!isSingleName(filter, "FlateDecode") || !plainParameters(dict.get("DecodeParms"))) {
            a.keptBecause = "encoding not supported";
            return a;
        }
        try {
            inflated = inflatePdfStream(data, std::min<size_t>(CleanerLimits::maxInMemoryFileBytes, nesting.budget));
        } catch (const UnsupportedContent &) {
            a.keptBecause = "too large to check";
            return a;
        } catch (const FormatError &) {
            a.keptBecause = "damaged data";
            return a;
        }
        // Never given back, so many small attachments count together just as one large one does.
        nesting.budget -= inflated.size;
        decoded = inflated.view();
    }

    a.format = FormatDetector::detectBytes(decoded.first(std::min(decoded.size(), FormatDetector::kHeadLength)));
    const ByteFormatHandler *handler = nullptr;
    // A PDF bypasses the handler table because its handler needs the nesting state passed along.
    if (a.format != MediaFormat::pdf) {
        handler = dynamic_cast<const ByteFormatHandler *>(HandlerTable::standard().handlerFor(a.format));
        if (!handler) {
            a.keptBecause = "format not supported";
            return a;
        }
    } else if (nesting.depth >= CleanerLimits::pdfMaxEmbeddedDepth) {
        a.keptBecause = "document nested too deep";
        return a;
    }

    ByteSink sink;
    try {
        if (handler) {
            a.result = handler->process(decoded, options, &sink);
        } else {
            ++nesting.depth;
            // Lowers the depth again on exceptions too, so a failed attachment doesn't count
            // against its siblings.
            struct Leave {
                int &depth;
                ~Leave() { --depth; }
            } leave{nesting.depth};
            a.result = PdfHandler::processNested(decoded, options, &sink, nesting);
        }
    } catch (const FormatError &e) {
        // Findings from a failed run are dropped, as the file stays unchanged.
        a.result = {};
        a.keptBecause = e.message();
        return a;
    }
    a.cleanedSize = sink.size();
    if (keepBytes) {
        // The sink borrows from the decoded data, which dies with this call.
        a.deflated = deflateBytes(sink.toBytes());
    }
    return a;
}

} // namespace blanqo
