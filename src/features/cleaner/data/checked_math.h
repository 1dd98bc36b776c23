#pragma once

#include <cstdint>
#include <limits>

#include "features/cleaner/data/format_error.h"

namespace blanqo {

// Sums of values read from a file: a sum that would wrap around throws FormatError(error)
// instead of pointing somewhere else.
inline uint64_t checkedAdd(uint64_t a, uint64_t b, const char *error)
{
    if (b > std::numeric_limits<uint64_t>::max() - a) throw FormatError(error);
    return a + b;
}

}  // namespace blanqo
