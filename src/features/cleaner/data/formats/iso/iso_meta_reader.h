#pragma once

#include <string_view>
#include <vector>

#include "features/cleaner/data/binary.h"
#include "features/cleaner/domain/metadata_finding.h"

namespace blanqo::iso {

// Reads the entries of a dropped `udta` or `meta` box for display.
class IsoMetaReader {
public:
    // Never throws: a damaged box gives an empty list.
    static std::vector<MetadataEntry> read(std::string_view boxType, ByteView payload);
};

}  // namespace blanqo::iso
