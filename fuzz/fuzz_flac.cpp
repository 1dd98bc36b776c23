// The FLAC handler under the contract of audio_handler_contract.h; the copy only drops metadata blocks.
#include "audio_handler_contract.h"
#include "features/cleaner/data/formats/audio/flac_handler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const blanqo::FlacHandler handler;
    return blanqo::fuzz::checkAudioHandler(handler, data, size, 0);
}
