/*
 * Cleans a TIFF without moving anything: the copy has the input's length, so offsets in the kept
 * entries remain valid. The handler checks the header, scans the IFD chain for RAW markers and
 * collects the EXIF reader's findings. TiffCleaner then walks the chain again, adding its own
 * findings and recording patches that compact the IFDs and zero dropped values. write() comes last
 * and merges those patches with untouched runs of the input. Without an output no patches are
 * recorded, but the walk and the findings are the same.
 */
#include "features/cleaner/data/formats/tiff_handler.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <unordered_set>

#include "features/cleaner/data/byte_range.h"
#include "features/cleaner/data/cleaner_limits.h"
#include "features/cleaner/data/format_error.h"
#include "features/cleaner/data/formats/exif_inspector.h"

namespace blanqo {

namespace {

constexpr uint16_t kIccProfile = 34675;

// Tags that stay in an IFD; the handler also passes the set to the EXIF reader. The ICC tag is a
// member, yet cleanChain() keeps it only when the options ask for the profile.
const std::set<uint16_t> kStructural = {
    254, 255, 256, 257, 258, 259, 262, 263, 264, 265, 266, 273, 274, 277, 278, 279, 280, 281, 282, 283,
    284, 296, 297, 301, 317, 318, 319, 320, 321, 322, 323, 324, 325, 332, 333, 334, 336, 337, 338, 339,
    340, 341, 342, 347, 512, 513, 514, 515, 517, 518, 519, 520, 521, 529, 530, 531, 532, kIccProfile,
};

// A single one of these in the chain makes the handler refuse the file before cleaning begins.
bool isRawMarker(uint16_t tag) { return tag == 330 || tag == 50706 || tag == 50707 || tag == 50708 || tag == 50740; }
// The value of such an entry is the offset of another IFD, which has to be erased along with the
// entry.
bool isSubIfdPointer(uint16_t tag) { return tag == 34665 || tag == 34853 || tag == 40965; }
// IFD0 tags whose values the EXIF reader already lists.
bool reportedByExifReader(uint16_t tag)
{
    // Applied to the first IFD alone, to avoid listing a value twice; in later IFDs cleanChain()
    // reports these tags itself.
    switch (tag) {
    case 270: case 271: case 272: case 305: case 306: case 315: case 33432: case 34665: case 34853:
        return true;
    default:
        return false;
    }
}

struct NamedTag {
    MetadataCategory category;
    const char *key;
};

// A null key means the tag has no name here, and the caller then labels it by number.
NamedTag namedTag(uint16_t tag)
{
    switch (tag) {
    case 269: return {MetadataCategory::comment, "DocumentName"};
    case 270: return {MetadataCategory::comment, "ImageDescription"};
    case 271: return {MetadataCategory::device, "Make"};
    case 272: return {MetadataCategory::device, "Model"};
    case 285: return {MetadataCategory::comment, "PageName"};
    case 305: return {MetadataCategory::device, "Software"};
    case 306: return {MetadataCategory::dateTime, "DateTime"};
    case 315: return {MetadataCategory::comment, "Artist"};
    case 316: return {MetadataCategory::device, "HostComputer"};
    case 700: return {MetadataCategory::xmp, "XMP"};
    case 33432: return {MetadataCategory::comment, "Copyright"};
    case 33550: case 33922: case 34735: case 34736: case 34737: return {MetadataCategory::gps, "GeoTIFF"};
    case 33723: return {MetadataCategory::iptc, "IPTC"};
    case 34377: return {MetadataCategory::iptc, "Photoshop"};
    case 34665: return {MetadataCategory::exif, "Exif IFD"};
    case 34853: return {MetadataCategory::gps, "GPS IFD"};
    default: return {MetadataCategory::exif, nullptr};
    }
}

// Bytes per element of a field type; types not listed count as one byte each.
uint64_t elementSize(uint16_t type)
{
    switch (type) {
    case 3: case 8: return 2;
    case 4: case 9: case 11: return 4;
    case 5: case 10: case 12: return 8;
    default: return 1;
    }
}

// A change to the copy: bytes written at a position (zero bytes when `data` is empty).
struct Patch {
    size_t pos;
    // Equals data.size() when `data` is not empty, since write() copies this many bytes from it.
    size_t length;
    Bytes data;
};

// Walks the structure of the input and records what the copy must lose; the input itself is
// never changed, so analysing and cleaning read exactly the same bytes, and the copy is written
// as the input's runs with the patches between them.
class TiffCleaner {
public:
    TiffCleaner(ByteView bytes, bool little, bool record) : r_(bytes, "TIFF offset"), little_(little), record_(record) {}

    uint16_t u16(size_t pos) const { return r_.u16(pos, little_); }
    uint32_t u32(size_t pos) const { return r_.u32(pos, little_); }

    // Does not check the range itself: callers must have made sure that it lies inside the input.
    void zero(size_t pos, uint64_t len)
    {
        if (record_ && len > 0) patches_.push_back({pos, size_t(len), {}});
    }

    // The out-of-line value of the entry, zeroed when it lies inside the file.
    void zeroValue(size_t entry)
    {
        // The product is 64 bits wide, so a huge count cannot wrap. Type 3 with count 2 takes 4
        // bytes and sits in the entry, leaving nothing to erase elsewhere; type 5 with count 3
        // takes 24 bytes at the stored offset.
        const uint64_t size = elementSize(u16(entry + 2)) * uint64_t(u32(entry + 4));
        if (size <= 4) return;
        const uint64_t offset = u32(entry + 8);
        if (offset + size <= r_.size()) zero(size_t(offset), size);
    }

    void zeroSubIfd(uint32_t offset, int depth)
    {
        // Stops on a null pointer, on deep nesting and on an IFD already seen, so pointers that
        // form a circle end here quietly.
        if (offset == 0 || depth > CleanerLimits::maxTiffSubIfdDepth || visited_.count(offset)) return;
        visited_.insert(offset);
        const size_t count = u16(offset);
        // Checks the whole table (count, 12 bytes per entry, next offset) before its entries are
        // read and before it is zeroed.
        r_.require(offset, 2 + 12 * count + 4);
        for (size_t i = 0; i < count; ++i) {
            const size_t entry = offset + 2 + 12 * i;
            // Children can be visited before or after their parent's zeroing is recorded, because
            // reads go to the unchanged input.
            if (isSubIfdPointer(u16(entry))) zeroSubIfd(u32(entry + 8), depth + 1);
            zeroValue(entry);
        }
        zero(offset, 2 + 12 * count + 4);
    }

    void cleanChain(uint32_t first, const CleanOptions &options, std::vector<MetadataFinding> &findings)
    {
        uint32_t offset = first;
        for (int index = 0; offset != 0 && index < CleanerLimits::maxTiffIfds; ++index) {
            // An IFD erased earlier as a sub-IFD counts as seen too, so a chain leading into one
            // also throws.
            if (!visited_.insert(offset).second) throw FormatError("TIFF IFD loop");
            const size_t count = u16(offset);
            // For 10 entries this is 2 + 120 + 4 = 126 bytes.
            const size_t area = 2 + 12 * count + 4;
            r_.require(offset, area);
            const uint32_t next = u32(offset + 2 + 12 * count);
            std::vector<size_t> retained;
            for (size_t i = 0; i < count; ++i) {
                const size_t entry = offset + 2 + 12 * i;
                const uint16_t tag = u16(entry);
                if (kStructural.count(tag) && (tag != kIccProfile || options.keepColorProfile)) {
                    retained.push_back(entry);
                    continue;
                }
                if (tag == kIccProfile) {
                    // Reported as every other format reports a dropped profile: its size, not sensitive.
                    findings.push_back({MetadataCategory::colorProfile, "ICC profile", int64_t(u32(entry + 4)), false, {}});
                } else if (!(index == 0 && reportedByExifReader(tag))) {
                    const NamedTag named = namedTag(tag);
                    const std::string key = named.key ? named.key : "tag " + std::to_string(tag);
                    // 12 is the size of the entry itself; a value stored elsewhere is not added.
                    findings.push_back({named.category, key, 12, true,
                                        {ExifInspector::describe(r_.span(), r_.size(), entry, key)}});
                }
                if (isSubIfdPointer(tag)) zeroSubIfd(u32(entry + 8), 1);
                zeroValue(entry);
            }
            // An IFD that loses nothing gets no patch and stays byte for byte as it was.
            if (retained.size() < count && record_) {
                // The compacted IFD: new count, retained entries, the old next offset, zeros.
                Bytes ifd(area, 0);
                // The count is written in the file's own byte order: 300 is 0x012C, stored as 2C
                // 01 in little endian and 01 2C in big endian.
                ifd[0] = uint8_t(little_ ? retained.size() : retained.size() >> 8);
                ifd[1] = uint8_t(little_ ? retained.size() >> 8 : retained.size());
                size_t pos = 2;
                for (const size_t entry : retained) {
                    // Entries can be copied verbatim because the values they point to do not move.
                    std::memcpy(ifd.data() + pos, r_.data() + entry, 12);
                    pos += 12;
                }
                // Readers look for the next offset right after the last entry, so it moves up with
                // the shorter table. With 7 of 10 entries retained it lands at 86, and bytes 90 to
                // 125 are zeros.
                std::memcpy(ifd.data() + pos, r_.data() + offset + 2 + 12 * count, 4);
                patches_.push_back({offset, area, std::move(ifd)});
            }
            offset = next;
        }
    }

    // The input with every patch applied in the order it was made; unchanged runs are borrowed.
    void write(ByteSink &out) const
    {
        std::vector<size_t> order(patches_.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        // Sorted by position to find overlaps; the indices keep the order of creation for later.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return patches_[a].pos < patches_[b].pos; });
        size_t done = 0;
        for (size_t k = 0; k < order.size();) {
            // A run of overlapping or touching patches becomes one buffer.
            const size_t from = patches_[order[k]].pos;
            size_t to = from + patches_[order[k]].length;
            size_t last = k + 1;
            // Patches at 100 (20 bytes) and 110 (30 bytes) become one buffer from 100 to 140. A
            // patch that starts beyond `to` opens the next group.
            while (last < order.size() && patches_[order[last]].pos <= to) {
                to = std::max(to, patches_[order[last]].pos + patches_[order[last]].length);
                ++last;
            }
            std::vector<size_t> group(order.begin() + ptrdiff_t(k), order.begin() + ptrdiff_t(last));
            // Back to creation order, so that where patches overlap the later one wins.
            std::sort(group.begin(), group.end());
            Bytes buf(r_.data() + from, r_.data() + to);
            for (const size_t i : group) {
                const Patch &p = patches_[i];
                if (p.data.empty()) {
                    std::memset(buf.data() + (p.pos - from), 0, p.length);
                } else {
                    std::memcpy(buf.data() + (p.pos - from), p.data.data(), p.length);
                }
            }
            // `done` cannot exceed `from`, as a new group starts past the end of the one before.
            out.borrow(r_.span().subspan(done, from - done));
            out.adopt(std::move(buf));
            done = to;
            k = last;
        }
        // The tail after the last patch, or the whole input when there are no patches.
        out.borrow(r_.span().subspan(done));
    }

private:
    ByteRange r_;
    bool little_;
    bool record_;
    // Kept in creation order: the index of a patch decides which one wins in write().
    std::vector<Patch> patches_;
    // Shared by the main chain and the sub-IFDs, so an offset is handled once whichever way it is
    // reached.
    std::unordered_set<uint32_t> visited_;
};

}  // namespace

HandlerResult TiffHandler::process(ByteView bytes, const CleanOptions &options, ByteSink *out) const
{
    if (bytes.size() > kMaxTiffBytes) throw UnsupportedContent("TIFF too large to clean in memory");
    if (bytes.size() < 8 || !(startsWithAscii(bytes, 0, "II") || startsWithAscii(bytes, 0, "MM"))) {
        throw FormatError("Not a TIFF");
    }
    const bool little = bytes[0] == 'I';
    const ByteRange r(bytes, "TIFF offset");
    const uint16_t magic = r.u16(2, little);
    if (magic == 43) throw UnsupportedContent("BigTIFF is not supported");
    if (magic != 42) throw FormatError("Not a TIFF");
    if (bytes.size() > 10 && bytes[8] == 'C' && bytes[9] == 'R') throw UnsupportedContent("Canon RAW (CR2) is not supported");

    const uint32_t first = r.u32(4, little);
    uint32_t offset = first;
    // A circular chain is ended here by the limit; cleanChain() is what reports it as an error.
    // Both loops use the same limit, so an IFD that gets cleaned has been checked for markers.
    for (int i = 0; offset != 0 && i < CleanerLimits::maxTiffIfds; ++i) {
        const size_t count = r.u16(offset, little);
        for (size_t k = 0; k < count; ++k) {
            if (isRawMarker(r.u16(offset + 2 + 12 * k, little))) {
                throw UnsupportedContent("RAW / DNG files are not supported (export to JPEG or TIFF)");
            }
        }
        offset = r.u32(offset + 2 + 12 * count, little);
    }

    HandlerResult result;
    // The loop's reference to `findings` keeps the temporary result alive, which makes moving out
    // of it valid.
    for (MetadataFinding &f : ExifInspector::inspect(bytes, 0, bytes.size(), kStructural).findings) {
        if (f.category != MetadataCategory::thumbnail) result.findings.push_back(std::move(f));
    }

    // Recording is tied to the output, so analysis builds no patch buffers.
    TiffCleaner cleaner(bytes, little, out != nullptr);
    cleaner.cleanChain(first, options, result.findings);
    if (out) cleaner.write(*out);
    return result;
}

}  // namespace blanqo
