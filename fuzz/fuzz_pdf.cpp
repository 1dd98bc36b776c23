// The PDF handler under the rebuilding contract of byte_handler_contract.h, with one difference:
// analysing alone does not clean embedded JPEG images, so it reports no "image: " findings.
// Embedded files are cleaned in both runs by their own handlers, so their findings and caveats
// agree; the seeds carry name trees, scripts, action chains, untyped annotations and attachments
// (a photo, a document holding a document, unsupported encodings).
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "features/cleaner/data/format_error.h"
#include "features/cleaner/data/formats/pdf/pdf_handler.h"

namespace {

std::vector<blanqo::MetadataFinding> withoutImages(std::vector<blanqo::MetadataFinding> findings)
{
    std::erase_if(findings, [](const blanqo::MetadataFinding &f) { return f.label.rfind("image: ", 0) == 0; });
    return findings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace blanqo;
    static const PdfHandler handler;
    const ByteView bytes(data, size);
    ByteSink sink;
    HandlerResult cleaned;
    try {
        cleaned = handler.process(bytes, CleanOptions::cleaning(), &sink);
    } catch (const FormatError &) {
        return 0;
    }
    const Bytes out = sink.toBytes();
    if (out.size() != sink.size()) std::abort();
    const HandlerResult analysed = handler.process(bytes, CleanOptions::cleaning(), nullptr);
    if (withoutImages(analysed.findings) != withoutImages(cleaned.findings) || !(analysed.caveats == cleaned.caveats)) {
        std::abort();
    }
    try {
        ByteSink again;
        const HandlerResult second = handler.process(out, CleanOptions::cleaning(), &again);
        if (std::any_of(second.findings.begin(), second.findings.end(), [](const MetadataFinding &f) { return f.sensitive; })) {
            std::abort();
        }
        if (again.toBytes() != out) std::abort();
    } catch (const FormatError &) {
        std::abort();
    }
    return 0;
}
