// The WAV handler under the contract of audio_handler_contract.h; the last chunk, odd and without its pad byte, gains one.
#include "audio_handler_contract.h"
#include "features/cleaner/data/formats/audio/wav_handler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const blanqo::WavHandler handler;
    // Every kept chunk (eight header bytes at least) may gain the pad byte its writer left out.
    return blanqo::fuzz::checkAudioHandler(handler, data, size, size / 8 + 1);
}
