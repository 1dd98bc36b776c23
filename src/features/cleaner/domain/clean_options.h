#pragma once

#include <string_view>

namespace blanqo {

// The order is fixed: the index selects the report text.
// unsupportedAttachment: a file embedded in a document, in a format that cannot be cleaned there,
// stays as it is; the findings name it.
enum class CleanCaveat { unsupportedCodecStream, attachmentsKept, orientationFlagKept, unsupportedAttachment };

std::string_view cleanCaveatName(CleanCaveat caveat);

struct CleanOptions {
    bool keepOrientation = false;
    bool keepColorProfile = false;
    bool rotatePixels = false;
    // Chapter and edition names stay in the copy (they are reported all the same).
    bool keepChapterTitles = false;

    constexpr bool keepOrientationFlag() const { return keepOrientation || rotatePixels; }

    static constexpr CleanOptions cleaning() { return {false, false, true}; }
    static constexpr CleanOptions inspection() { return {true, true, false}; }
};

}  // namespace blanqo
