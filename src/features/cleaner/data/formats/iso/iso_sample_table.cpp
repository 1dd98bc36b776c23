/*
 * Works out where each sample of a track lies by combining three tables: sample sizes, samples per
 * chunk and chunk offsets. Table lengths are checked against the declared counts before the walk
 * over the chunks begins. That walk yields one range per sample, and the merged form then joins
 * neighbours into longer runs.
 */
#include "features/cleaner/data/formats/iso/iso_sample_table.h"

#include <algorithm>

#include "features/cleaner/data/byte_range.h"
#include "features/cleaner/data/cleaner_limits.h"
#include "features/cleaner/data/format_error.h"

namespace blanqo::iso {

std::vector<ByteRange> SampleTable::samples(const std::vector<IsoNode> &stbl)
{
    if (IsoNode::find(stbl, "stz2")) throw FormatError("Compact sample sizes (stz2) unsupported");
    const IsoNode *stsz = IsoNode::find(stbl, "stsz");
    const IsoNode *stsc = IsoNode::find(stbl, "stsc");
    const IsoNode *co64 = IsoNode::find(stbl, "co64");
    // The 64-bit offsets win when both tables are present.
    const IsoNode *offsets = co64 ? co64 : IsoNode::find(stbl, "stco");
    if (!stsz || !stsc || !offsets) throw FormatError("Incomplete sample table");
    const Bytes &sz = stsz->bytes();
    const Bytes &sc = stsc->bytes();
    const Bytes &co = offsets->bytes();
    if (sz.size() < 12 || sc.size() < 8 || co.size() < 8) throw FormatError("Corrupt sample table");

    const blanqo::ByteRange sizes(sz, "Corrupt stsz");
    const uint32_t constantSize = sizes.u32be(4);
    const uint32_t sampleCount = sizes.u32be(8);
    if (sampleCount > CleanerLimits::maxSamples) throw FormatError("Implausible sample count");
    // A non-zero constant size applies to every sample, so no size list is needed then.
    if (constantSize == 0) sizes.require(12, size_t(sampleCount) * 4);

    const blanqo::ByteRange chunks(sc, "Corrupt stsc");
    const uint32_t entryCount = chunks.u32be(4);
    chunks.require(8, size_t(entryCount) * 12);

    const blanqo::ByteRange table(co, "Corrupt chunk offsets");
    const size_t width = co64 ? 8 : 4;
    const uint32_t chunkCount = table.u32be(4);
    table.require(8, size_t(chunkCount) * width);

    std::vector<ByteRange> out;
    // A count is only a claim: the chunks may hold far fewer samples.
    out.reserve(std::min<size_t>(sampleCount, size_t(1) << 16));
    // Index of the stsc entry in force; it only moves forward. With entries starting at chunk 1
    // (three samples) and chunk 3 (one sample), chunks 1 and 2 hold three each and later chunks
    // one.
    size_t entry = 0;
    for (uint32_t chunk = 1; chunk <= chunkCount && out.size() < sampleCount; ++chunk) {
        while (entry + 1 < entryCount && chunks.u32be(8 + (entry + 1) * 12) <= chunk) ++entry;
        // Chunks before the first entry's start have no sample count and are passed over.
        if (entryCount == 0 || chunks.u32be(8 + entry * 12) > chunk) continue;
        const uint32_t perChunk = chunks.u32be(8 + entry * 12 + 4);
        const size_t at = 8 + size_t(chunk - 1) * width;
        uint64_t offset = co64 ? uint64_t(table.u32be(at)) << 32 | table.u32be(at + 4) : table.u32be(at);
        for (uint32_t i = 0; i < perChunk && out.size() < sampleCount; ++i) {
            // The number of ranges so far is also the index of the next sample. A chunk at 1000
            // with sizes 100 and 50 gives 1000+100 and 1100+50.
            const uint64_t size = constantSize ? constantSize : sizes.u32be(12 + out.size() * 4);
            out.push_back({offset, size});
            offset += size;
        }
    }
    return out;
}

std::vector<ByteRange> SampleTable::merged(const std::vector<IsoNode> &stbl)
{
    std::vector<ByteRange> out;
    for (const ByteRange &r : samples(stbl)) {
        if (r.length == 0) continue;
        // Joins only ranges that follow each other in decoding order; nothing is sorted. 1000+100
        // and 1100+50 become 1000+150.
        if (!out.empty() && out.back().offset + out.back().length == r.offset) {
            out.back().length += r.length;
        } else {
            out.push_back(r);
        }
    }
    return out;
}

}  // namespace blanqo::iso
