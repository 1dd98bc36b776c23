#pragma once

#include <cstdint>
#include <filesystem>

#include "features/cleaner/data/binary.h"
#include "features/cleaner/data/byte_sink.h"
#include "features/cleaner/data/cleaner_limits.h"
#include "features/cleaner/domain/clean_options.h"
#include "features/cleaner/domain/handler_result.h"

namespace blanqo {

// Handlers are stateless constant objects; every call reads its input and writes only its output.
class FormatHandler {
public:
    virtual ~FormatHandler() = default;

    // Writes the complete cleaned copy to `output` (created or truncated); findings describe the input.
    virtual HandlerResult sanitize(const std::filesystem::path &input, const std::filesystem::path &output,
                                   const CleanOptions &options) const = 0;
    // Analyses the file as it is now and writes nothing.
    virtual HandlerResult scan(const std::filesystem::path &input, const CleanOptions &options) const = 0;
};

// Base of the formats cleaned wholly in memory.
class ByteFormatHandler : public FormatHandler {
public:
    static constexpr uint64_t kMaxFileBytes = CleanerLimits::maxInMemoryFileBytes;

    HandlerResult sanitize(const std::filesystem::path &input, const std::filesystem::path &output,
                           const CleanOptions &options) const override;
    HandlerResult scan(const std::filesystem::path &input, const CleanOptions &options) const override;

    // Appends the complete cleaned file to `out` when given; without it only analyses, with the same
    // findings. `out` may borrow runs of `bytes`, which outlive it in every caller.
    virtual HandlerResult process(ByteView bytes, const CleanOptions &options, ByteSink *out) const = 0;

    // Throws UnsupportedContent before anything is read when the file is over the limit.
    static void checkSize(const std::filesystem::path &input);
    // The size check and a whole read; lets the pipeline verify a copy from one read.
    static Bytes readChecked(const std::filesystem::path &input);
};

}  // namespace blanqo
