// Contract: the TIFF handler either throws FormatError (UnsupportedContent included) or cleans;
// analysing alone reports the same findings as cleaning; the copy has the input's length and
// cleaning it again never crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "features/cleaner/data/format_error.h"
#include "features/cleaner/data/formats/tiff_handler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace blanqo;
    const TiffHandler handler;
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
        if (out.size() != size) std::abort();
        if (handler.process(bytes, options, nullptr).findings != cleaned.findings) std::abort();
        try {
            ByteSink again;
            handler.process(out, options, &again);
        } catch (const FormatError &) {
        }
    }
    return 0;
}
