#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "features/cleaner/data/binary.h"
#include "features/cleaner/data/byte_sink.h"

namespace blanqo {

class ByteSource;

// One member of an archive, as its central directory and its local header agree on it.
struct ZipEntry {
    std::string name;
    uint16_t flags = 0;
    uint16_t method = 0;  // 0 stored, 8 deflated
    uint32_t crc = 0;
    uint64_t compressedSize = 0;
    uint64_t size = 0;
    uint64_t localOffset = 0;  // of the local header
    uint64_t dataOffset = 0;   // of the compressed data, in the archive
};

// The entries of an archive in central-directory order. Refuses what a document never needs and
// what hostile archives use: encryption, ZIP64, multi-disk sets, unusual compression, unsafe or
// repeated names, overlapping members, headers that disagree, more entries or more inflated
// bytes than the limits allow.
std::vector<ZipEntry> readZipDirectory(ByteView archive);

// The archive's comment (after the end record), empty when it has none.
std::string zipArchiveComment(ByteView archive);

// Inflates (or copies) an entry's data and checks its size and CRC against the directory.
Bytes zipEntryData(ByteView archive, const ZipEntry &entry);
// The same without a copy for stored entries: a view into the archive, or into `storage`.
ByteView zipEntryView(ByteView archive, const ZipEntry &entry, Bytes &storage);

// The name of the first entry and, when it is stored, its data; for detection from a file's head.
struct ZipFirstEntry {
    std::string name;
    std::string storedText;
};
bool readZipFirstEntry(ByteView head, ZipFirstEntry &first);
// Whether the archive's central directory lists `name`; reads only the directory of the source.
bool zipListsName(const ByteSource &source, const std::string &name);

// Writes archives with fixed times, no extra fields and no comments.
class ZipWriter {
public:
    explicit ZipWriter(ByteSink &out) : out_(out) {}
    // Compressed data borrowed from the input, kept as it was.
    void addRaw(const ZipEntry &entry, ByteView compressed);
    // New content for the input's `entry`: stored when `store`, otherwise deflated.
    void addData(const ZipEntry &entry, Bytes data, bool store);
    // New content held by a handler's sink, stored; its pieces that lie in `lasting` (bytes that
    // outlive the output) are borrowed, the others copied.
    void addStored(const ZipEntry &entry, const ByteSink &content, ByteView lasting);
    void finish();

private:
    struct Written {
        ZipEntry entry;
        uint64_t localOffset;
    };
    void localHeader(const ZipEntry &entry);

    ByteSink &out_;
    std::vector<Written> written_;
};

}  // namespace blanqo
