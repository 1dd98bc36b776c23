#pragma once

#include <vector>

#include "features/cleaner/data/binary.h"
#include "features/cleaner/domain/metadata_finding.h"

namespace blanqo {

// A raw search for metadata signatures anywhere in a file, independent of any format parser.
class SignatureScanner {
public:
    static std::vector<MetadataFinding> scan(ByteView bytes);
};

}  // namespace blanqo
