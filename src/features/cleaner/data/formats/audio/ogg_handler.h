#pragma once

#include "features/cleaner/data/formats/audio/audio_common.h"

namespace blanqo {

// Ogg Vorbis and Opus, chained streams included: the comment header is rebuilt with the vendor
// string only and the header pages laid out again; audio pages keep their bytes and granule
// positions and get new sequence numbers and checksums.
class OggHandler : public audio::AudioHandler {
public:
    // The Ogg page checksum (polynomial 0x04C11DB7, not reflected, no final inversion).
    static uint32_t pageCrc(ByteView page);

protected:
    HandlerResult run(const ByteSource &input, ByteTarget *out) const override;
};

}  // namespace blanqo
