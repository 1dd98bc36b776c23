#pragma once

#include <filesystem>

#include "features/cleaner/data/binary.h"
#include "features/cleaner/domain/media_format.h"

namespace blanqo {

class FormatDetector {
public:
    static constexpr size_t kHeadLength = 16;

    // Reads the first 16 bytes, 4 more after an ID3v2 tag, and the first entry and directory of a ZIP; errors of opening or
    // reading propagate.
    static MediaFormat detect(const std::filesystem::path &path);
    static MediaFormat detectBytes(ByteView head);
};

}  // namespace blanqo
