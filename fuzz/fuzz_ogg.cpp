// The OGG handler under the contract of audio_handler_contract.h; header pages are laid out again, which may add a page header per 255 segments.
#include "audio_handler_contract.h"
#include "features/cleaner/data/formats/audio/ogg_handler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const blanqo::OggHandler handler;
    return blanqo::fuzz::checkAudioHandler(handler, data, size, 4096);
}
