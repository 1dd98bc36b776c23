// Contract: the ISO handler, with and without its image flag, either throws FormatError or writes a
// copy; the copy cleans again without error, and its own scan finds nothing sensitive. Analysing
// the input alone reports the same container findings as cleaning it (the SEI count may differ only
// where blanked metadata samples overlap video samples, so that finding is left out). Everything
// runs in memory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "features/cleaner/data/format_error.h"
#include "features/cleaner/data/formats/iso/iso_bmff_handler.h"

namespace {

std::vector<blanqo::MetadataFinding> withoutSei(std::vector<blanqo::MetadataFinding> findings)
{
    std::erase_if(findings, [](const blanqo::MetadataFinding &f) { return f.label.starts_with("encoder user-data SEI"); });
    return findings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace blanqo;
    using namespace blanqo::iso;
    for (const bool image : {false, true}) {
        const IsoBmffHandler handler(image);
        MemorySource input(ByteView(data, size));
        MemoryTarget copy;
        HandlerResult cleaned;
        try {
            cleaned = handler.sanitize(input, copy);
        } catch (const FormatError &) {
            continue;
        }
        if (withoutSei(handler.scan(input).findings) != withoutSei(cleaned.findings)) std::abort();
        try {
            MemorySource again(copy.bytes());
            for (const MetadataFinding &f : handler.scan(again).findings) {
                if (f.sensitive) std::abort();
            }
            MemoryTarget second;
            handler.sanitize(again, second);
        } catch (const FormatError &) {
            std::abort();
        }
    }
    return 0;
}
