// Contract: the EXIF reader never throws and never reads outside the range it is given, whatever
// the offsets, counts and pointer chains in the block; describing any entry position is safe too.
#include <cstddef>
#include <cstdint>

#include "features/cleaner/data/formats/exif_inspector.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace blanqo;
    const ByteView bytes(data, size);
    ExifInspector::inspect(bytes, 0, size);
    if (size > 2) ExifInspector::inspect(bytes, 2, size - 1, {256, 257});
    for (size_t pos = 0; pos < size && pos < 64; pos += 12) ExifInspector::describe(bytes, size, pos, "k");
    return 0;
}
