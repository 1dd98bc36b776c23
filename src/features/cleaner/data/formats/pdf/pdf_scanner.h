#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "features/cleaner/data/formats/pdf/pdf_parser.h"

namespace blanqo {

// One `n g obj` definition. Only spans are kept: the value is parsed again when it is needed,
// so a file of many objects never holds all their parse trees at once.
struct PdfObject {
    uint32_t number = 0;
    uint32_t generation = 0;  // 0 for objects from object streams
    uint32_t buffer = 0;      // 0: the file; i: the inflated object stream i - 1
    size_t valueStart = 0;
    size_t valueEnd = 0;
    bool hasStream = false;
    size_t streamStart = 0;
    size_t streamEnd = 0;
    // The stream's end was found by searching, while the dictionary has a direct, wrong Length.
    bool lengthWrong = false;
    bool isDict = false;
    bool typeXRef = false;
    bool typeObjStm = false;
    bool typeMetadata = false;
    bool linearized = false;

    int64_t size() const { return int64_t(valueEnd - valueStart) + (hasStream ? int64_t(streamEnd - streamStart) : 0); }
};

// What the trailers (classic and cross-reference streams) say, in the order met.
struct PdfTrailer {
    bool encrypted = false;
    bool hasId = false;
    std::optional<PValue> root;  // a reference
    std::optional<uint64_t> info;
};

// The inflated data of one object stream.
struct PdfBuffer {
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;

    ByteView view() const { return ByteView(data.get(), size); }
};

struct PdfScan {
    std::vector<PdfBuffer> inflated;
    std::unordered_map<uint32_t, PdfObject> objects;  // the definition that comes last
    std::vector<PdfTrailer> trailers;
    std::set<uint32_t> damaged;
    int64_t supersededCount = 0;
    int64_t supersededBytes = 0;

    ByteView bufferOf(ByteView file, const PdfObject &o) const
    {
        return o.buffer == 0 ? file : inflated[o.buffer - 1].view();
    }
};

// Inflates zlib data of at most `cap` bytes; more gives UnsupportedContent, damage FormatError.
PdfBuffer inflatePdfStream(ByteView data, size_t cap);

// Finds every object of the file, object streams unpacked, and every trailer.
PdfScan scanPdfObjects(ByteView file);

}  // namespace blanqo
