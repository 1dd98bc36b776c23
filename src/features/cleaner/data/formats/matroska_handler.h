#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "features/cleaner/data/format_handler.h"

namespace blanqo {

// An element to overwrite with a Void element of the same total length.
struct VoidTarget {
    uint64_t offset = 0;
    uint64_t length = 0;
};

struct MatroskaPlan {
    HandlerResult result;
    std::vector<VoidTarget> targets;  // in file order
};

// Cleans MKV and WebM without moving a byte: metadata elements become Void elements of the same
// size, so seek heads, cues and cluster positions stay valid. Streams from the file.
class MatroskaHandler : public FormatHandler {
public:
    static constexpr size_t kCopyPiece = 1048576;

    HandlerResult sanitize(const std::filesystem::path &input, const std::filesystem::path &output,
                           const CleanOptions &options) const override;
    HandlerResult scan(const std::filesystem::path &input, const CleanOptions &options) const override;

    // The plan over an in-memory file (the same walk that the file-based calls make).
    static MatroskaPlan planBytes(ByteView bytes);
    // The Void element that fills `length` bytes; throws FormatError below 2 bytes.
    static Bytes voidElement(uint64_t length);
};

}  // namespace blanqo
