#pragma once

#include "png_builder.h"

namespace blanqo::test {

// A RIFF chunk (WebP, AVI): FourCC, little-endian size, data, pad byte when the size is odd.
inline Bytes riffChunk(std::string_view type, const Bytes &data)
{
    Bytes out = concatBytes({text(type), le32(uint32_t(data.size())), data});
    if (data.size() % 2) out.push_back(0);
    return out;
}

}  // namespace blanqo::test
