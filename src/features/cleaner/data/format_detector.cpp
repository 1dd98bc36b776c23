/*
 * Recognises a media format from the leading bytes of a file and opens the file again only where
 * those bytes leave the answer open. detect() reads a 16-byte head and passes it to detectBytes(),
 * which works on memory alone. Two answers are refined with further reads: an unknown head with a
 * ZIP signature goes to the ZIP document check, and an ID3v2 tag is skipped to see whether FLAC
 * follows.
 */
#include "features/cleaner/data/format_detector.h"

#include <array>
#include <string_view>

#include "features/cleaner/data/byte_source.h"
#include "features/cleaner/data/file_io.h"
#include "features/cleaner/data/formats/zip/zip_document_handler.h"

namespace blanqo {

// Both exceptions need access to the file, so a caller of detectBytes() alone gets unknown for a
// ZIP and mp3 for a tagged FLAC.
MediaFormat FormatDetector::detect(const std::filesystem::path &path)
{
    const Bytes head = readFileHead(path, kHeadLength);
    const MediaFormat format = detectBytes(head);
    // A ZIP is a document only by what it holds: its first entry or its directory.
    if (format == MediaFormat::unknown && startsWithAscii(head, 0, "PK\x03\x04")) {
        const FileSource source(path);
        return detectZipDocument(source);
    }
    // An mp3 answer that came from a bare frame header needs no second look. The length check
    // keeps head[6] to head[9] inside the buffer.
    if (format != MediaFormat::mp3 || !startsWithAscii(head, 0, "ID3") || head.size() < 10) return format;
    // Taggers also put ID3v2 in front of FLAC: the bytes after the tag tell.
    const uint64_t tag = uint64_t(head[6] & 0x7F) << 21 | uint64_t(head[7] & 0x7F) << 14 | uint64_t(head[8] & 0x7F) << 7 |
                         uint64_t(head[9] & 0x7F);
    // The tag size counts neither the 10-byte header nor the optional footer, which exists only in
    // version 4. Size bytes 00 00 02 01 give 2 * 128 + 1 = 257, so the next data starts at 267, or
    // at 277 with a footer.
    const uint64_t after = 10 + tag + (head[3] == 4 && (head[5] & 0x10) ? 10 : 0);
    FileSource source(path);
    const Bytes next = source.readSome(after, 4);
    return startsWithAscii(next, 0, "fLaC") ? MediaFormat::flac : format;
}

// The first match wins, so strict signatures come before the loose MPEG frame test at the end.
// Each direct index is covered by a check of n.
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
    // A RIFF file of another form type falls through; WAVE is matched further down.
    if (n >= 12 && startsWithAscii(b, 0, "RIFF")) {
        if (startsWithAscii(b, 8, "WEBP")) return MediaFormat::webp;
        if (startsWithAscii(b, 8, "AVI ")) return MediaFormat::avi;
    }
    // QuickTime files can start with one of these atoms and have no ftyp at all.
    if (n >= 8) {
        static constexpr std::array<std::string_view, 6> kTopAtoms = {"wide", "mdat", "moov", "free", "skip", "pnot"};
        for (auto atom : kTopAtoms) {
            if (startsWithAscii(b, 4, atom) && u32be(b, 0) > 7) return MediaFormat::isoVideo;
        }
    }
    if (n >= 12 && startsWithAscii(b, 4, "ftyp")) {
        static constexpr std::array<std::string_view, 10> kImageBrands = {
            "heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1", "avif", "avis"};
        // Only the major brand is compared. With any other brand after ftyp the file counts as
        // video.
        for (auto brand : kImageBrands) {
            if (startsWithAscii(b, 8, brand)) return MediaFormat::heif;
        }
        return MediaFormat::isoVideo;
    }
    if (startsWithAscii(b, 0, "fLaC")) return MediaFormat::flac;
    if (startsWithAscii(b, 0, "OggS")) return MediaFormat::ogg;
    if (n >= 12 && (startsWithAscii(b, 0, "RIFF") || startsWithAscii(b, 0, "RF64") || startsWithAscii(b, 0, "BW64")) &&
        startsWithAscii(b, 8, "WAVE")) {
        return MediaFormat::wav;
    }
    if (startsWithAscii(b, 0, "ID3")) return MediaFormat::mp3;
    // An MPEG audio frame header: sync, then no reserved version, layer, bit rate or sample rate.
    if (n >= 4 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0 && ((b[1] >> 3) & 3) != 1 && ((b[1] >> 1) & 3) != 0 &&
        (b[2] >> 4) != 15 && ((b[2] >> 2) & 3) != 3) {
        // FF FB 90 passes, for example: version bits 3, layer bits 1, bit rate index 9, sample
        // rate index 0. The layer test also turns away ADTS AAC, whose layer bits are 0.
        return MediaFormat::mp3;
    }
    return MediaFormat::unknown;
}

}  // namespace blanqo
