#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "features/cleaner/data/binary.h"
#include "features/cleaner/data/byte_source.h"
#include "features/cleaner/data/formats/iso/iso_offset_map.h"
#include "features/cleaner/data/formats/iso/iso_sample_table.h"

namespace blanqo::iso {

// Text bytes of a media sample or a `chpl` entry to be overwritten with spaces; the length prefix
// and the boxes after the text stay, so no size or offset moves.
enum class TextEncoding { bytes, utf16be, utf16le };

struct TextBlank {
    ByteRange range;  // input offsets, after any byte order mark
    TextEncoding encoding = TextEncoding::bytes;
};

// The title of a 3GPP/QuickTime text sample (16-bit length, text, optional boxes).
struct SampleTitle {
    size_t start = 0;  // in the sample, after any byte order mark (which stays)
    size_t length = 0;
    TextEncoding encoding = TextEncoding::bytes;
    bool blank = true;  // only spaces and zero bytes
    std::string text;    // for display
};

struct ChplTitle {
    size_t start = 0;  // in the chpl payload
    size_t length = 0;
    bool blank = true;
    std::string text;
};

// Chapter and subtitle text of ISO media files: reading, blanking and the search for coordinates
// that drones and action cameras write into subtitle tracks.
class TextTracks {
public:
    // Handler types and sample entry types of timed text (subtitles, captions, chapters).
    static bool isTextHandler(std::string_view handler);
    static bool isTextEntry(std::string_view entryType);

    static SampleTitle titleOf(ByteView sample);
    // The titles of a Nero `chpl` payload; entries that do not fit end the list.
    static std::vector<ChplTitle> chplTitles(ByteView payload);
    // Overwrites the text with spaces of its encoding.
    static void blank(uint8_t *text, size_t length, TextEncoding encoding);

    // The printable text of a sample as a subtitle decoder would show it, for the coordinate search;
    // 608 captions carry a parity bit.
    static std::string searchableText(ByteView sample, std::string_view entryType);
    // The first latitude/longitude pair in the text, as written ("-18.9137, 47.5361"): a pair of
    // decimal degrees, or numbers named latitude and longitude. Linear in the text's length.
    static std::optional<std::string> findCoordinates(std::string_view text);

    // Writes the blanks into the copy at their mapped offsets.
    static void write(ByteTarget &out, const std::vector<TextBlank> &blanks, const OffsetMapping &mapping);
};

}  // namespace blanqo::iso
