#pragma once

#include <string_view>

namespace blanqo {

// Value names are part of the assistant's tool output: keep them exact.
enum class MediaFormat { jpeg, png, webp, gif, tiff, heif, isoVideo, matroska, avi, pdf, officeDocument, openDocument, epub, mp3, flac, ogg, wav, unknown };

std::string_view mediaFormatName(MediaFormat format);

}  // namespace blanqo
