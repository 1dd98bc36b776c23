#include "features/cleaner/data/format_detector.h"

#include <array>
#include <string_view>

#include "features/cleaner/data/byte_source.h"
#include "features/cleaner/data/file_io.h"
#include "features/cleaner/data/formats/zip/zip_document_handler.h"

namespace blanqo {

MediaFormat FormatDetector::detect(const std::filesystem::path &path)
{
    const Bytes head = readFileHead(path, kHeadLength);
    const MediaFormat format = detectBytes(head);
    // A ZIP is a document only by what it holds: its first entry or its directory.
    if (format == MediaFormat::unknown && startsWithAscii(head, 0, "PK\x03\x04")) {
        const FileSource source(path);
        return detectZipDocument(source);
    }
    return format;
}

MediaFormat FormatDetector::detectBytes(ByteView b)
{
    const size_t n = b.size();
    if (n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return MediaFormat::jpeg;
    if (n >= 8 && b[0] == 0x89 && startsWithAscii(b, 1, "PNG\r\n") && b[6] == 0x1A) return MediaFormat::png;
    if (startsWithAscii(b, 0, "GIF8")) return MediaFormat::gif;
    if (startsWithAscii(b, 0, "%PDF-")) return MediaFormat::pdf;
    if (n >= 4) {
        const bool ii = b[0] == 'I' && b[1] == 'I' && (b[2] == 0x2A || b[2] == 0x2B) && b[3] == 0;
        const bool mm = b[0] == 'M' && b[1] == 'M' && b[2] == 0 && (b[3] == 0x2A || b[3] == 0x2B);
        if (ii || mm) return MediaFormat::tiff;
        if (b[0] == 0x1A && b[1] == 0x45 && b[2] == 0xDF && b[3] == 0xA3) return MediaFormat::matroska;
    }
    if (n >= 12 && startsWithAscii(b, 0, "RIFF")) {
        if (startsWithAscii(b, 8, "WEBP")) return MediaFormat::webp;
        if (startsWithAscii(b, 8, "AVI ")) return MediaFormat::avi;
    }
    if (n >= 8) {
        static constexpr std::array<std::string_view, 6> kTopAtoms = {"wide", "mdat", "moov", "free", "skip", "pnot"};
        for (auto atom : kTopAtoms) {
            if (startsWithAscii(b, 4, atom) && u32be(b, 0) > 7) return MediaFormat::isoVideo;
        }
    }
    if (n >= 12 && startsWithAscii(b, 4, "ftyp")) {
        static constexpr std::array<std::string_view, 10> kImageBrands = {
            "heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1", "avif", "avis"};
        for (auto brand : kImageBrands) {
            if (startsWithAscii(b, 8, brand)) return MediaFormat::heif;
        }
        return MediaFormat::isoVideo;
    }
    return MediaFormat::unknown;
}

}  // namespace blanqo
