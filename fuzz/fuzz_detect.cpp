// Contract: format detection and the raw signature search accept any bytes, never read past
// them and always answer (a format, a list of at most three findings).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "features/cleaner/data/format_detector.h"
#include "features/cleaner/data/signature_scanner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const blanqo::ByteView bytes(data, size);
    blanqo::FormatDetector::detectBytes(bytes.first(size < 16 ? size : 16));
    if (blanqo::SignatureScanner::scan(bytes).size() > 3) std::abort();
    return 0;
}
