#pragma once

#include <string_view>

namespace blanqo {

// The order is fixed: the index selects the report text.
// unsupportedAttachment: a file embedded in a document, in a format that cannot be cleaned there,
// stays as it is; the findings name it. subtitlesKept: a subtitle track without coordinates stays
// and shows its text.
enum class CleanCaveat {
    unsupportedCodecStream,
    attachmentsKept,
    orientationFlagKept,
    unsupportedAttachment,
    subtitlesKept,
};

std::string_view cleanCaveatName(CleanCaveat caveat);

struct CleanOptions {
    bool keepOrientation = false;
    bool keepColorProfile = false;
    bool rotatePixels = false;
    // Chapter (and Matroska edition) titles stay in the copy, reported; otherwise blanked, their
    // times kept.
    bool keepChapterTitles = false;

    constexpr bool keepOrientationFlag() const { return keepOrientation || rotatePixels; }

    static constexpr CleanOptions cleaning() { return {false, false, true}; }
    static constexpr CleanOptions inspection() { return {true, true, false}; }
};

}  // namespace blanqo
