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

// Bytes written over a range of the copy that keeps its length; the range's rest is zeroed.
struct Rewrite {
    uint64_t offset = 0;
    uint64_t length = 0;
    Bytes bytes;  // at most `length`
};

struct MatroskaPlan {
    HandlerResult result;
    std::vector<VoidTarget> targets;  // in file order
    std::vector<Rewrite> rewrites;    // in file order, apart from every target
};

// Cleans MKV and WebM without moving a byte: metadata elements become Void elements of the same
// size and personal values are overwritten in place, so seek heads, cues and cluster positions
// stay valid. Attached files of the in-memory formats are cleaned by their own handler and put
// back at their place, shorter, followed by a Void. Streams from the file.
class MatroskaHandler : public FormatHandler {
public:
    static constexpr size_t kCopyPiece = 1048576;

    HandlerResult sanitize(const std::filesystem::path &input, const std::filesystem::path &output,
                           const CleanOptions &options) const override;
    HandlerResult scan(const std::filesystem::path &input, const CleanOptions &options) const override;

    // The plan over an in-memory file (the same walk that the file-based calls make). For a copy it
    // holds the cleaned attachments and a fresh SegmentUID; otherwise it only describes the file.
    static MatroskaPlan planBytes(ByteView bytes, const CleanOptions &options = CleanOptions::cleaning(),
                                  bool forCopy = true);
    // The Void element that fills `length` bytes; throws FormatError below 2 bytes.
    static Bytes voidElement(uint64_t length);
};

}  // namespace blanqo
