/*
 * Gives each media format a fixed text spelled like its enumerator, such as isoVideo for
 * MediaFormat::isoVideo. The returned views point at string literals, so they stay valid for the
 * whole run.
 */
#include "features/cleaner/domain/media_format.h"

namespace blanqo {

std::string_view mediaFormatName(MediaFormat format)
{
    switch (format) {
    case MediaFormat::jpeg: return "jpeg";
    case MediaFormat::png: return "png";
    case MediaFormat::webp: return "webp";
    case MediaFormat::gif: return "gif";
    case MediaFormat::tiff: return "tiff";
    case MediaFormat::heif: return "heif";
    case MediaFormat::isoVideo: return "isoVideo";
    case MediaFormat::matroska: return "matroska";
    case MediaFormat::avi: return "avi";
    case MediaFormat::pdf: return "pdf";
    case MediaFormat::officeDocument: return "officeDocument";
    case MediaFormat::openDocument: return "openDocument";
    case MediaFormat::epub: return "epub";
    case MediaFormat::mp3: return "mp3";
    case MediaFormat::flac: return "flac";
    case MediaFormat::ogg: return "ogg";
    case MediaFormat::wav: return "wav";
    case MediaFormat::unknown: return "unknown";
    }
    // Reached only by a value outside the enumerators; with no default label, compilers can warn
    // when a new format lacks a case.
    return "unknown";
}

}  // namespace blanqo
