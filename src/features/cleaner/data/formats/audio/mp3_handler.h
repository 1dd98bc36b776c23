#pragma once

#include "features/cleaner/data/formats/audio/audio_common.h"

namespace blanqo {

// MP3: ID3v2 tags (at the start, after the audio or between frames), APE tags, Lyrics3 and ID3v1
// tags are left out; the MPEG audio frames, the encoder's Xing/Info header frame included, are
// copied byte for byte.
class Mp3Handler : public audio::AudioHandler {
protected:
    HandlerResult run(const ByteSource &input, ByteTarget *out) const override;
};

}  // namespace blanqo
