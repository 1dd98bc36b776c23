/*
 * Maps each listed caveat to a fixed string spelled like its enumerator; a value outside the cases
 * falls past the switch and gives an empty view.
 */
#include "features/cleaner/domain/clean_options.h"

namespace blanqo {

std::string_view cleanCaveatName(CleanCaveat caveat)
{
    switch (caveat) {
    case CleanCaveat::unsupportedCodecStream: return "unsupportedCodecStream";
    case CleanCaveat::attachmentsKept: return "attachmentsKept";
    case CleanCaveat::orientationFlagKept: return "orientationFlagKept";
    case CleanCaveat::unsupportedAttachment: return "unsupportedAttachment";
    case CleanCaveat::subtitlesKept: return "subtitlesKept";
    }
    return "";
}

}  // namespace blanqo
