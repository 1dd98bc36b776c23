// The PNG (APNG included) handler under the contract of byte_handler_contract.h.
#include "byte_handler_contract.h"
#include "features/cleaner/data/formats/png_handler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const blanqo::PngHandler handler;
    return blanqo::fuzz::checkRebuildingHandler(handler, data, size);
}
