#pragma once

#include <cstddef>
#include <cstdint>

namespace blanqo {

// Every bound that protects the engine from hostile input, checked before the work or the
// allocation it guards.
struct CleanerLimits {
    // In-memory handlers hold the input and the cleaned copy at once.
    static constexpr uint64_t maxInMemoryFileBytes = 167772160;  // 160 MiB
    // TIFF files are cleaned in memory too, but have a larger bound of their own.
    static constexpr uint64_t maxTiffBytes = 536870912;
    static constexpr int maxTiffIfds = 1024;
    static constexpr int maxTiffSubIfdDepth = 3;

    // EXIF pointer chains are not followed deeper than this.
    static constexpr int maxExifDepth = 3;
    // A block that asks for more IFDs or entries than this reads as unreadable: pointer fan-outs
    // would otherwise multiply the work at every level.
    static constexpr int maxExifIfds = 16;
    static constexpr size_t maxExifEntries = size_t(1) << 17;
    // Coefficient blocks held by the lossless rotation (64 coefficients of 2 bytes each).
    static constexpr uint64_t maxRotationBlocks = 40000000;

    // Texts quoted in findings.
    static constexpr size_t maxGifComment = 399;
    // A compressed ICC profile is inflated at most this far to read its description and copyright.
    static constexpr size_t maxIccProfileRead = size_t(1) << 20;
    static constexpr size_t maxPngKeyword = 80;
    static constexpr size_t maxAviInfoEntries = 40;
    static constexpr size_t maxVideoText = 160;
    static constexpr size_t maxMatroskaValueRead = 400;
    static constexpr size_t maxMatroskaChapterTitles = 40;
    // Chapter atoms nest; deeper nesting reads as damage rather than recursing without end.
    static constexpr int maxMatroskaChapterDepth = 32;
    // Cleaned attachments wait in memory until the copy reaches them: together they stay under
    // the bound of the in-memory handlers.
    static constexpr uint64_t maxMatroskaHeldAttachmentBytes = maxInMemoryFileBytes;

    // ISO media: boxes read whole into memory, sample tables and HEIF item tables.
    static constexpr uint64_t maxClassifiedBox = 4194304;
    static constexpr uint64_t maxFragmentHeader = uint64_t(16) << 20;
    static constexpr uint32_t maxSamples = 20000000;
    static constexpr size_t maxSeiUnit = 16384;
    static constexpr size_t maxIlocExtents = 1000000;
    static constexpr size_t maxHeifExifRead = size_t(1) << 20;
    // Timed text: chapter samples are read whole to blank their titles; subtitle samples are
    // searched for coordinates, the first ones and as many spread over the rest, each in part.
    static constexpr size_t maxChapterSamples = 65536;
    static constexpr uint64_t maxChapterBytes = uint64_t(16) << 20;
    static constexpr size_t textProbeSamples = 128;
    static constexpr size_t textProbeBytes = 4096;

    // PDF, which is parsed in memory.
    static constexpr uint64_t pdfMaxFileBytes = 268435456;
    static constexpr size_t pdfHeaderWindow = 1024;
    static constexpr int pdfMaxDepth = 64;
    // Per object stream, and for all of a file's object streams together: deflate expands
    // about 1000:1, so many small streams could otherwise fill the memory.
    static constexpr size_t pdfMaxInflatedBytes = 268435456;
    static constexpr size_t pdfMaxTotalInflatedBytes = 268435456;
    // Written object numbers; also caps the distinct definitions held during the scan.
    static constexpr uint64_t pdfMaxObjectNumber = 5000000;
    // Parsed values of one object; a tree node costs ~50 times the bytes of its text.
    static constexpr size_t pdfMaxValueNodes = size_t(1) << 20;
    // Embedded files are decoded and cleaned in memory, each within the in-memory file limit and
    // all of them (those of embedded documents included) within this total. A document embedded
    // in a document is cleaned; one embedded deeper is kept as it is.
    static constexpr size_t pdfMaxEmbeddedBytes = 268435456;
    static constexpr int pdfMaxEmbeddedDepth = 1;

    // ZIP-based documents (office, OpenDocument, EPUB), inflated whole in memory: every entry
    // within the in-memory file limit and all of them within a total, checked against the sizes
    // the directory declares before anything is inflated, and each inflation held to its
    // declared size.
    static constexpr size_t zipMaxEntries = 20000;
    static constexpr uint64_t zipMaxEntryBytes = maxInMemoryFileBytes;
    static constexpr uint64_t zipMaxTotalBytes = 536870912;
    static constexpr int zipMaxXmlDepth = 256;
    // A document embedded in a document is cleaned; one embedded deeper is kept and reported.
    static constexpr int zipMaxNestedDepth = 1;
    // Audio: tags are read for the report up to this size (a larger tag is removed all the same);
    // a tag lists at most this many entries.
    static constexpr size_t maxAudioTagRead = size_t(16) << 20;
    static constexpr size_t maxAudioEntries = 200;
    // Ogg header packets are held whole to rebuild them; embedded cover art makes them large.
    static constexpr size_t maxOggHeaderBytes = size_t(32) << 20;
    static constexpr size_t maxFlacBlocks = 65536;
    static constexpr size_t maxRiffChunks = 65536;
    // Tags stacked at either end of an MP3.
    static constexpr int maxMp3Tags = 64;
    // Bytes searched for the next MPEG frame header after bytes that are not frames.
    static constexpr uint64_t maxMp3Resync = uint64_t(1) << 20;
    // ID3v1 tags stacked after FLAC frames.
    static constexpr int maxTrailingId3v1 = 16;
};

}  // namespace blanqo
