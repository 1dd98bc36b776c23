// The contract of the streaming audio handlers: cleaning either throws FormatError or writes a
// copy; analysing alone reports the same findings; the copy is never longer than the input plus
// the few bytes a rebuilt header may add, cleans again without error, holds nothing sensitive and
// comes out of a second cleaning unchanged. Any breach aborts, which the fuzzer reports.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "features/cleaner/data/format_error.h"
#include "features/cleaner/data/formats/audio/audio_common.h"

namespace blanqo::fuzz {

// `slack`: bytes a copy may gain over its input (missing pad bytes, re-laid header pages).
inline int checkAudioHandler(const audio::AudioHandler &handler, const uint8_t *data, size_t size, size_t slack)
{
    const MemorySource input(ByteView(data, size));
    MemoryTarget copy;
    HandlerResult cleaned;
    try {
        cleaned = handler.sanitize(input, copy);
    } catch (const FormatError &) {
        return 0;
    }
    if (handler.scan(input).findings != cleaned.findings) std::abort();
    if (copy.bytes().size() > size + slack) std::abort();
    try {
        const MemorySource again(copy.bytes());
        const HandlerResult second = handler.scan(again);
        if (std::any_of(second.findings.begin(), second.findings.end(), [](const MetadataFinding &f) { return f.sensitive; })) {
            std::abort();
        }
        MemoryTarget twice;
        handler.sanitize(again, twice);
        if (twice.bytes() != copy.bytes()) std::abort();
    } catch (const FormatError &) {
        std::abort();
    }
    return 0;
}

}  // namespace blanqo::fuzz
