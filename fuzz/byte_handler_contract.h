// The contract shared by the handlers that clean wholly in memory and rebuild the file: the
// handler either throws FormatError or cleans; analysing alone reports the same findings as
// cleaning; a cleaned copy cleans again without error, holds nothing sensitive and comes out
// of a second cleaning unchanged. Any breach aborts, which the fuzzer reports.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "features/cleaner/data/format_error.h"
#include "features/cleaner/data/format_handler.h"

namespace blanqo::fuzz {

inline int checkRebuildingHandler(const ByteFormatHandler &handler, const uint8_t *data, size_t size)
{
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
        try {
            ByteSink again;
            const HandlerResult second = handler.process(out, options, &again);
            if (std::any_of(second.findings.begin(), second.findings.end(),
                            [](const MetadataFinding &f) { return f.sensitive; })) {
                std::abort();
            }
            if (again.toBytes() != out) std::abort();
        } catch (const FormatError &) {
            std::abort();
        }
    }
    return 0;
}

}  // namespace blanqo::fuzz
