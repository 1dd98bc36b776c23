#pragma once

#include <cstddef>
#include <cstdint>

namespace blanqo {

// Every bound that protects the engine from hostile input, checked before the work or the
// allocation it guards.
struct CleanerLimits {
    // In-memory handlers hold the input and the cleaned copy at once.
    static constexpr uint64_t maxInMemoryFileBytes = 167772160;  // 160 MiB
    // EXIF pointer chains are not followed deeper than this.
    static constexpr int maxExifDepth = 3;
    // A block that asks for more IFDs or entries than this reads as unreadable: pointer fan-outs
    // would otherwise multiply the work at every level.
    static constexpr int maxExifIfds = 16;
    static constexpr size_t maxExifEntries = size_t(1) << 17;
    // Coefficient blocks held by the lossless rotation (64 coefficients of 2 bytes each).
    static constexpr uint64_t maxRotationBlocks = 40000000;
};

}  // namespace blanqo
