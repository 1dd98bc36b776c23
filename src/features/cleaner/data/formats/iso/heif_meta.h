#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "features/cleaner/data/binary.h"
#include "features/cleaner/data/formats/iso/iso_node.h"
#include "features/cleaner/data/formats/iso/iso_offset_map.h"
#include "features/cleaner/data/formats/iso/iso_sample_table.h"
#include "features/cleaner/domain/metadata_finding.h"

namespace blanqo::iso {

struct IlocExtent {
    uint64_t extentIndex = 0;
    uint64_t extentOffset = 0;
    uint64_t extentLength = 0;
};

struct IlocItem {
    uint32_t itemId = 0;
    int constructionMethod = 0;  // 0 file offset, 1 inside idat, 2 item offset
    uint16_t dataReferenceIndex = 0;
    uint64_t baseOffset = 0;
    std::vector<IlocExtent> extents;
};

// The item location box, kept in its declared field widths so that rewriting never resizes it.
struct IlocTable {

    int version = 0;
    int offsetSize = 0;
    int lengthSize = 0;
    int baseOffsetSize = 0;
    int indexSize = 0;
    std::vector<IlocItem> itemLocations;

    static IlocTable parse(ByteView payload);
    Bytes serialize() const;
    // Moves the extents of file-offset items to the new layout.
    void remap(const OffsetMapping &mapping);
};

struct HeifMetaResult {
    IsoNode metaNode;
    std::optional<IlocTable> locationTable;
    std::optional<size_t> ilocIndex;  // of the `iloc` child in metaNode
    std::vector<ByteRange> ranges;    // removed items' bytes, input offsets

    IsoNode *ilocNode();
    // Rewrites the locations of the remaining file-offset items; the `iloc` keeps its size.
    void remap(const OffsetMapping &mapping);
};

// Rebuilds an image's `meta` box without its metadata items (EXIF, XMP, URI) and unknown children.
class HeifMeta {
public:
    // Reads `count` bytes of the input from a file offset; used only to describe EXIF items.
    using RangeReader = std::function<Bytes(uint64_t offset, size_t count)>;

    static HeifMetaResult clean(ByteView payload, std::vector<MetadataFinding> &findings, const RangeReader &reader);
};

}  // namespace blanqo::iso
