#pragma once

#include "features/cleaner/data/formats/audio/audio_common.h"

namespace blanqo {

// FLAC: keeps the stream info, seek table and cue sheet blocks; Vorbis comments, pictures,
// application blocks, padding and an ID3v2 tag put in front are left out. The audio frames are
// copied byte for byte.
class FlacHandler : public audio::AudioHandler {
protected:
    HandlerResult run(const ByteSource &input, ByteTarget *out) const override;
};

}  // namespace blanqo
