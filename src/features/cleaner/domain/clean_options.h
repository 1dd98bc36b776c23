#pragma once

#include <string_view>

namespace blanqo {

// The order is fixed: the index selects the report text.
enum class CleanCaveat { unsupportedCodecStream, attachmentsKept, orientationFlagKept, subtitlesKept };

std::string_view cleanCaveatName(CleanCaveat caveat);

struct CleanOptions {
    bool keepOrientation = false;
    bool keepColorProfile = false;
    bool rotatePixels = false;
    // Chapter titles stay in the copy (reported as kept); otherwise blanked, their times kept.
    bool keepChapterTitles = false;

    constexpr bool keepOrientationFlag() const { return keepOrientation || rotatePixels; }

    static constexpr CleanOptions cleaning() { return {false, false, true}; }
    static constexpr CleanOptions inspection() { return {true, true, false}; }
};

}  // namespace blanqo
