#pragma once

#include <vector>

#include "features/cleaner/data/binary.h"
#include "features/cleaner/domain/metadata_finding.h"

namespace blanqo {

// A raw search for metadata signatures anywhere in a file, independent of any format parser.
class SignatureScanner {
public:
    static std::vector<MetadataFinding> scan(ByteView bytes);
    // The baseline path alone, which processors without the widest vector unit take.
    static std::vector<MetadataFinding> scanBaseline(ByteView bytes) { return _scan(bytes, false); }

private:
    static std::vector<MetadataFinding> _scan(ByteView bytes, bool widest);
};

}  // namespace blanqo
