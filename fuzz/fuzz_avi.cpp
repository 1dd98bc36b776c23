// The AVI handler under the contract of byte_handler_contract.h; besides, the header list keeps
// its length in the copy (what it holds is blanked in place, since players index into it), so the
// copy is never longer than the input.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "byte_handler_contract.h"
#include "features/cleaner/data/formats/avi_handler.h"

namespace {

using namespace blanqo;

// The length of the first top-level "LIST hdrl" chunk inside the RIFF, or 0.
size_t headerLength(ByteView bytes)
{
    if (bytes.size() < 12) return 0;
    const size_t end = size_t(std::min<uint64_t>(uint64_t(u32le(bytes, 4)) + 8, bytes.size()));
    for (size_t pos = 12; pos + 12 <= end;) {
        const uint32_t size = u32le(bytes, pos + 4);
        if (startsWithAscii(bytes, int64_t(pos), "LIST") && startsWithAscii(bytes, int64_t(pos + 8), "hdrl")) {
            return 8 + size_t(size);
        }
        if (size > end - pos - 8) return 0;
        pos += 8 + size_t(size) + (size & 1);
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const AviHandler handler;
    const int status = fuzz::checkRebuildingHandler(handler, data, size);
    ByteSink sink;
    try {
        handler.process(ByteView(data, size), CleanOptions::cleaning(), &sink);
    } catch (const FormatError &) {
        return status;
    }
    const Bytes out = sink.toBytes();
    if (out.size() > size) std::abort();
    const size_t before = headerLength(ByteView(data, size));
    if (before != 0 && before <= size && headerLength(out) != before) std::abort();
    return status;
}
