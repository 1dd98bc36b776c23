// Contract: the JPEG handler either throws FormatError or cleans; analysing alone reports the
// same findings as cleaning, and every cleaned copy is itself a well-formed segment stream that
// cleans again without error (except the bare SOI left of a file that held nothing but metadata,
// which the pipeline's verification then rejects). Output goes to a discarded buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "features/cleaner/data/format_error.h"
#include "features/cleaner/data/formats/jpeg_handler.h"
#include "features/cleaner/data/formats/jpeg_segments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace blanqo;
    const JpegHandler handler;
    const ByteView bytes(data, size);
    for (const CleanOptions options : {CleanOptions::cleaning(), CleanOptions::inspection()}) {
        ByteSink sink;
        HandlerResult cleaned;
        try {
            cleaned = handler.process(bytes, options, &sink);
        } catch (const FormatError &) {
            return 0;
        }
        const Bytes out = sink.toBytes();
        if (out.size() != sink.size()) std::abort();
        if (handler.process(bytes, options, nullptr).findings != cleaned.findings) std::abort();
        if (out.size() <= 2) continue;
        try {
            splitJpegSegments(out);
            ByteSink again;
            handler.process(out, options, &again);
        } catch (const FormatError &) {
            std::abort();
        }
    }
    return 0;
}
