#pragma once

#include <cstdint>
#include <vector>

#include "features/cleaner/data/formats/iso/iso_node.h"

namespace blanqo::iso {

// A run of bytes of a media file. The name shadows the engine's bounded reader inside this
// namespace only.
struct ByteRange {
    uint64_t offset = 0;
    uint64_t length = 0;
    bool operator==(const ByteRange &) const = default;
};

// Where the samples of a track lie, from the children of its `stbl`.
class SampleTable {
public:

    // One range per sample in decoding order; throws FormatError for a damaged or incomplete table.
    static std::vector<ByteRange> samples(const std::vector<IsoNode> &stbl);
    // The same without empty ranges, adjacent ones joined.
    static std::vector<ByteRange> merged(const std::vector<IsoNode> &stbl);
};

}  // namespace blanqo::iso
