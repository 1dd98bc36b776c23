#pragma once

#include "features/cleaner/data/formats/audio/audio_common.h"

namespace blanqo {

// WAV (RIFF and RF64): keeps the chunks that describe and hold the sound (fmt, data, fact, cue,
// smpl, inst, plst, and RF64's ds64 with its sizes updated); every other chunk (INFO and adtl
// lists, bext, iXML, axml, cart, ID3, XMP, unknown ones) is left out and the RIFF size fixed.
class WavHandler : public audio::AudioHandler {
protected:
    HandlerResult run(const ByteSource &input, ByteTarget *out) const override;
};

}  // namespace blanqo
