#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "features/cleaner/data/format_error.h"

namespace blanqo::iso {

// Where the bytes of the input's kept top-level boxes land in the cleaned copy. Only boxes that are
// copied unchanged carry offsets across; rebuilt and dropped ones do not.
class OffsetMapping {
public:
    struct Box {
        uint64_t oldStart = 0;
        uint64_t size = 0;
        uint64_t newStart = 0;
        bool copied = true;
    };

    // Every offset maps to itself: the scan of a file reads its own offsets.
    static OffsetMapping identity() { return OffsetMapping(); }
    // Boxes in input order.
    explicit OffsetMapping(std::vector<Box> boxes) : boxes_(std::move(boxes)), identity_(false) {}

    uint64_t map(uint64_t offset) const
    {
        if (identity_) return offset;
        const auto it = std::upper_bound(boxes_.begin(), boxes_.end(), offset,
                                         [](uint64_t o, const Box &b) { return o < b.oldStart; });
        if (it != boxes_.begin()) {
            const Box &box = *(it - 1);
            if (box.copied && offset - box.oldStart < box.size) return box.newStart + (offset - box.oldStart);
        }
        throw FormatError("Offset points outside kept data");
    }
    bool isIdentity() const { return identity_; }

private:
    OffsetMapping() = default;
    std::vector<Box> boxes_;
    bool identity_ = true;
};

}  // namespace blanqo::iso
