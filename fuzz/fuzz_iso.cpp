// Contract: the ISO handler, with and without its image flag and with chapter titles blanked or kept,
// either throws FormatError or writes a copy; the copy cleans again without error, and its own scan
// with the same options finds nothing sensitive. Analysing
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
    CleanOptions keepChapters = CleanOptions::cleaning();
    keepChapters.keepChapterTitles = true;
    for (const auto &[image, options] : {std::pair{false, CleanOptions::cleaning()}, std::pair{false, keepChapters},
                                         std::pair{true, CleanOptions::cleaning()}}) {
        const IsoBmffHandler handler(image);
        MemorySource input(ByteView(data, size));
        MemoryTarget copy;
        HandlerResult cleaned;
        try {
            cleaned = handler.sanitize(input, copy, options);
        } catch (const FormatError &) {
            continue;
        }
        if (withoutSei(handler.scan(input, options).findings) != withoutSei(cleaned.findings)) std::abort();
        try {
            MemorySource again(copy.bytes());
            for (const MetadataFinding &f : handler.scan(again, options).findings) {
                if (f.sensitive) std::abort();
            }
            MemoryTarget second;
            handler.sanitize(again, second, options);
        } catch (const FormatError &) {
            std::abort();
        }
    }
    return 0;
}
