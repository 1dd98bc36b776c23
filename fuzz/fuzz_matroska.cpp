// Contract: planning a Matroska file either throws FormatError or gives Void targets that lie
// inside the file, in order and apart; the file with those targets voided plans again without
// error, with no findings and the same caveats.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "features/cleaner/data/format_error.h"
#include "features/cleaner/data/formats/matroska_handler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace blanqo;
    MatroskaPlan plan;
    try {
        plan = MatroskaHandler::planBytes(ByteView(data, size));
    } catch (const FormatError &) {
        return 0;
    }
    Bytes copy(data, data + size);
    uint64_t previousEnd = 0;
    for (const VoidTarget &t : plan.targets) {
        if (t.offset < previousEnd || t.length > size || t.offset > size - t.length) std::abort();
        previousEnd = t.offset + t.length;
        const Bytes head = MatroskaHandler::voidElement(t.length);
        std::fill(copy.begin() + ptrdiff_t(t.offset), copy.begin() + ptrdiff_t(t.offset + t.length), uint8_t(0));
        std::copy(head.begin(), head.end(), copy.begin() + ptrdiff_t(t.offset));
    }
    try {
        const MatroskaPlan again = MatroskaHandler::planBytes(copy);
        if (!again.result.findings.empty() || !again.targets.empty()) std::abort();
        if (!(again.result.caveats == plan.result.caveats)) std::abort();
    } catch (const FormatError &) {
        std::abort();
    }
    return 0;
}
