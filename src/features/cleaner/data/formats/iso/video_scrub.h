#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "features/cleaner/data/binary.h"
#include "features/cleaner/data/formats/iso/iso_offset_map.h"
#include "features/cleaner/data/formats/iso/iso_sample_table.h"
#include "features/cleaner/data/byte_source.h"

namespace blanqo::iso {

enum class VideoCodec { avc, hevc };

struct VideoTarget {
    VideoCodec codec = VideoCodec::avc;
    int nalLengthSize = 4;
    std::vector<ByteRange> samples;  // input-file offsets, decoding order
};

// Encoder text in H.264/HEVC user-data SEI units, in samples and in decoder configuration records.
class VideoScrub {
public:
    static constexpr size_t kWindow = 8192;

    // Walks the first NAL units of every sample; with `write` (the file must then be an ByteTarget)
    // each user-data SEI unit becomes a filler unit of the same length. Returns the units found.
    static size_t run(ByteSource &file, const std::vector<VideoTarget> &targets, const OffsetMapping &mapping,
                      std::vector<std::string> &texts, bool write);

    // The text of a NAL unit (header included) that is an SEI unit made only of user-data
    // unregistered messages; nothing for any other unit.
    static std::optional<std::string> userDataText(ByteView unit, VideoCodec codec);
    static bool isSei(ByteView unit, VideoCodec codec);
    // Turns the unit into filler data of the same length, in place.
    static void toFiller(uint8_t *unit, size_t length, VideoCodec codec);

    // Removes user-data SEI units from an avcC/hvcC payload, fixing its counts; their texts are
    // appended. Returns how many were removed; a record it cannot read is left as it is.
    static size_t cleanConfig(Bytes &payload, VideoCodec codec, std::vector<std::string> &texts);
};

}  // namespace blanqo::iso
