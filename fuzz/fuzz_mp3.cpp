// The MP3 handler under the contract of audio_handler_contract.h; the copy holds only the input's audio bytes, so it is never longer.
#include "audio_handler_contract.h"
#include "features/cleaner/data/formats/audio/mp3_handler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const blanqo::Mp3Handler handler;
    return blanqo::fuzz::checkAudioHandler(handler, data, size, 0);
}
