/*
 * Cleans the `meta` box of a HEIF image: it decides which items are metadata, takes them out of
 * the tables that mention them, and leaves their bytes to be zeroed. The work has two phases
 * around one shared location table. The clean step parses that table, describes and removes items,
 * and serialises it so the box has its final size; the remap step, run once the caller knows the
 * new layout, changes offsets within that size. Item data inside `idat` is zeroed at once, while
 * data elsewhere in the file is returned as ranges of input offsets for the caller to blank.
 */
#include "features/cleaner/data/formats/iso/heif_meta.h"

#include <algorithm>
#include <set>

#include "features/cleaner/data/byte_range.h"
#include "features/cleaner/data/checked_math.h"
#include "features/cleaner/data/cleaner_limits.h"
#include "features/cleaner/data/format_error.h"
#include "features/cleaner/data/formats/exif_inspector.h"

namespace blanqo::iso {

namespace {

constexpr const char *kCorruptMeta = "Corrupt meta box";
constexpr const char *kCorruptIloc = "Corrupt iloc box";

// Sequential big-endian reads over a payload; every read past its end throws `error`.
class Reader {
public:
    Reader(ByteView bytes, const char *error, size_t pos = 0) : range_(bytes, error), pos_(pos) {}
    // Bytes 01 02 read with width 2 give 0x0102 = 258. A width of 0 yields 0 and does not move,
    // which is how location fields declared absent are read.
    uint64_t read(int width)
    {
        range_.require(pos_, size_t(width));
        uint64_t v = 0;
        for (int i = 0; i < width; ++i) v = v << 8 | range_.data()[pos_ + size_t(i)];
        pos_ += size_t(width);
        return v;
    }
    size_t pos() const { return pos_; }

private:
    blanqo::ByteRange range_;
    size_t pos_;
};

// Bits above the width are cut without notice, so a value that may have grown has to pass fits()
// first. A width of 0 writes nothing, mirroring the reader.
void put(Bytes &out, uint64_t value, int width)
{
    for (int i = width - 1; i >= 0; --i) out.push_back(uint8_t(value >> (8 * i)));
}

// Width 8 is handled first because shifting a 64-bit value by 64 is undefined. With width 1, 255
// fits and 256 does not; with width 0 just the value 0 fits.
bool fits(uint64_t value, int width) { return width >= 8 || value >> (8 * width) == 0; }

// What one `infe` entry says about an item. The node pointer leads into the vector the entry was
// parsed into, so it must not outlive the loop over that vector.
struct ItemInfo {
    uint32_t itemId = 0;
    std::string itemType;
    const IsoNode *infe = nullptr;
    std::string contentType;
};

// Leaves pos after the terminator so that the next string can be read from there. A string without
// a terminator runs to the end of the data, and pos stops there.
std::string cString(ByteView b, size_t &pos)
{
    const size_t start = pos;
    while (pos < b.size() && b[pos] != 0) ++pos;
    std::string s(b.begin() + ptrdiff_t(start), b.begin() + ptrdiff_t(pos));
    if (pos < b.size()) ++pos;
    return s;
}

ItemInfo readInfe(const IsoNode &infe)
{
    const Bytes &p = infe.bytes();
    Reader r(p, kCorruptMeta);
    const int version = int(r.read(1));
    r.read(3);
    ItemInfo info;
    info.infe = &infe;
    if (version <= 1) {
        info.itemId = uint32_t(r.read(2));
        return info;
    }
    // Version 2 holds a 16-bit item id and later versions a 32-bit one, so reading the wrong width
    // would shift the type that follows.
    info.itemId = uint32_t(version == 2 ? r.read(2) : r.read(4));
    r.read(2);  // protection index
    info.itemType = fourcc(p, r.pos());
    if (info.itemType == "mime") {
        size_t pos = r.pos() + 4;
        cString(p, pos);  // item name
        const size_t start = pos;
        while (pos < p.size() && p[pos] != 0) ++pos;
        // The content type sits behind the terminated item name, which is why the name has to be
        // stepped over although it is not used.
        info.contentType = latin1Text(p, start, pos);
    }
    return info;
}

// Four-character types are compared in full, so the trailing space of "uri " is part of the name.
bool isMetadataItem(const std::string &type) { return type == "Exif" || type == "mime" || type == "uri "; }

// The version byte is copied, so the count must keep the width that version implies: 16 bits for
// 0, otherwise 32. The entries passed in are written in their former order. The caller has checked
// that the payload holds at least four bytes.
Bytes rewriteIinf(const IsoNode &iinf, const std::vector<IsoNode> &keptInfe)
{
    const Bytes &p = iinf.bytes();
    Bytes out(p.begin(), p.begin() + 4);
    if (p[0] == 0) put(out, keptInfe.size(), 2);
    else put(out, keptInfe.size(), 4);
    for (const IsoNode &n : keptInfe) n.writeTo(out);
    return out;
}

// Drops references from removed items and strikes removed items out of the other target lists.
// With item 2 removed, a list 2 -> {1} disappears and 5 -> {1, 2} becomes 5 -> {1} with its count
// lowered to 1. A list left without targets is not written.
Bytes rewriteIref(const Bytes &p, const std::set<uint32_t> &removed)
{
    if (p.size() < 4) throw FormatError(kCorruptMeta);
    // The width applies to both the source and the target ids; the count between them is 16 bits
    // in either version.
    const int width = p[0] == 0 ? 2 : 4;
    Bytes out(p.begin(), p.begin() + 4);
    for (const IsoNode &ref : IsoNode::parse(p, 4)) {
        Reader r(ref.bytes(), kCorruptMeta);
        const uint32_t from = uint32_t(r.read(width));
        const uint64_t count = r.read(2);
        std::vector<uint32_t> to;
        for (uint64_t i = 0; i < count; ++i) {
            const uint32_t id = uint32_t(r.read(width));
            if (!removed.count(id)) to.push_back(id);
        }
        if (removed.count(from) || to.empty()) continue;
        Bytes body;
        put(body, from, width);
        put(body, to.size(), 2);
        for (const uint32_t id : to) put(body, id, width);
        IsoNode::leaf(ref.typeCode, std::move(body)).writeTo(out);
    }
    return out;
}

// Copies the association entries of the remaining items byte for byte. Associations are numbers of
// properties in `ipco`, which is left unchanged, so they stay valid. An entry is read through just
// to find its end: version 0 with wide associations and three of them takes 2 + 1 + 3 * 2 = 9
// bytes.
Bytes rewriteIpma(const Bytes &p, const std::set<uint32_t> &removed)
{
    Reader r(p, kCorruptMeta);
    const int version = int(r.read(1));
    r.read(2);
    // The lowest flag bit selects two-byte associations over one-byte ones; the two flag bytes
    // before it are skipped.
    const bool wide = (r.read(1) & 1) != 0;
    const uint64_t count = r.read(4);
    Bytes entries;
    uint32_t kept = 0;
    for (uint64_t i = 0; i < count; ++i) {
        const size_t start = r.pos();
        const uint32_t id = uint32_t(r.read(version == 0 ? 2 : 4));
        const uint64_t associations = r.read(1);
        for (uint64_t a = 0; a < associations; ++a) r.read(wide ? 2 : 1);
        if (removed.count(id)) continue;
        entries.insert(entries.end(), p.begin() + ptrdiff_t(start), p.begin() + ptrdiff_t(r.pos()));
        ++kept;
    }
    Bytes out(p.begin(), p.begin() + 4);
    // The count can be written once the walk is over, because it is not known before how many
    // entries stay.
    put(out, kept, 4);
    out.insert(out.end(), entries.begin(), entries.end());
    return out;
}

// Children other than `ipma` are written back as parsed. Removing a property from `ipco` here
// would shift the numbers the associations rely on.
Bytes rewriteIprp(const Bytes &p, const std::set<uint32_t> &removed)
{
    Bytes out;
    for (IsoNode child : IsoNode::parse(p)) {
        if (child.type == "ipma") child.payload = rewriteIpma(child.bytes(), removed);
        child.writeTo(out);
    }
    return out;
}

// Names appear once, in order of first occurrence: categories A, B, A give "A, B".
std::string joinCategories(const std::vector<MetadataFinding> &sensitive)
{
    std::vector<std::string> names;
    for (const MetadataFinding &f : sensitive) {
        std::string name(metadataCategoryName(f.category));
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    std::string out;
    for (const std::string &n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// Describes an Exif item by what its data contains, for display. Whatever goes wrong on the way,
// from an absent location to an unreadable TIFF, ends in the plain fallback finding, so a failed
// description does not stop the item from being removed.
MetadataFinding describeExif(const ItemInfo &item, int64_t n, const std::optional<IlocTable> &table,
                             const IsoNode *idat, const HeifMeta::RangeReader &reader)
{
    MetadataFinding fallback{MetadataCategory::exif, "Exif item", n, true, {}};
    if (!table) return fallback;
    try {
        const auto loc = std::find_if(table->itemLocations.begin(), table->itemLocations.end(),
                                      [&](const IlocItem &l) { return l.itemId == item.itemId; });
        if (loc == table->itemLocations.end() || loc->extents.empty()) return fallback;
        const IlocExtent &extent = loc->extents.front();
        const uint64_t start = checkedAdd(loc->baseOffset, extent.extentOffset, kCorruptIloc);
        // Just the first extent is looked at, and no more of it than the limit. The finding
        // further down still states the full length of that extent.
        const size_t count = size_t(std::min<uint64_t>(extent.extentLength, CleanerLimits::maxHeifExifRead));
        Bytes bytes;
        // Construction method 1 counts offsets from the start of the `idat` payload; otherwise the
        // reader is asked for a file offset. This must happen before the removed items are zeroed
        // in `idat`, or there would be nothing left to describe.
        if (loc->constructionMethod == 1 && idat) {
            const Bytes &d = idat->bytes();
            if (start > d.size() || count > d.size() - start) return fallback;
            bytes.assign(d.begin() + ptrdiff_t(start), d.begin() + ptrdiff_t(start + count));
        } else {
            bytes = reader(start, count);
        }
        if (bytes.size() <= 4) return fallback;
        // The data opens with a 32-bit distance from the end of that field to the TIFF structure.
        // A value of 6 puts the TIFF at byte 10. The sum is made in 64 bits so that a huge
        // distance fails the next test instead of wrapping.
        const uint64_t tiff = uint64_t(u32be(bytes, 0)) + 4;
        if (tiff >= bytes.size()) return fallback;
        std::vector<MetadataFinding> sensitive;
        for (MetadataFinding &f : ExifInspector::inspect(bytes, size_t(tiff), bytes.size()).findings) {
            if (f.sensitive) sensitive.push_back(std::move(f));
        }
        // Without a sensitive field the item is still reported, since it is removed whatever it
        // holds.
        if (sensitive.empty()) return fallback;
        MetadataFinding out{MetadataCategory::exif, "Exif item: " + joinCategories(sensitive),
                            int64_t(extent.extentLength), true, {}};
        for (const MetadataFinding &f : sensitive) out.entries.insert(out.entries.end(), f.entries.begin(), f.entries.end());
        return out;
    } catch (...) {
        return fallback;
    }
}

// The size used here is that of the item's `infe` payload, not of the item's data. A fully read
// Exif item is the exception and reports its extent length.
MetadataFinding describe(const ItemInfo &item, const std::optional<IlocTable> &table, const IsoNode *idat,
                         const HeifMeta::RangeReader &reader)
{
    const int64_t n = int64_t(item.infe->bytes().size());
    if (item.itemType == "Exif") return describeExif(item, n, table, idat, reader);
    if (item.itemType == "mime") {
        if (item.contentType.find("rdf+xml") != std::string::npos || item.contentType.find("xmp") != std::string::npos) {
            return {MetadataCategory::xmp, "XMP item", n, true, {{"XMP", sizeLabel(n)}}};
        }
        return {MetadataCategory::container, "mime item " + item.contentType, n, true,
                {{"mime " + item.contentType, sizeLabel(n)}}};
    }
    return {MetadataCategory::container, "metadata item " + item.itemType, n, true, {}};
}

}  // namespace

// The version sets the layout: 0 has neither construction method nor extent index, and 2 widens
// the item count and ids to 32 bits. The two size bytes hold four nibbles of field widths, so 44
// 40 means 4-byte offsets, lengths and base offsets and no index.
IlocTable IlocTable::parse(ByteView payload)
{
    Reader r(payload, kCorruptIloc);
    IlocTable t;
    t.version = int(r.read(1));
    r.read(3);
    if (t.version > 2) throw FormatError(kCorruptIloc);
    const uint64_t sizes = r.read(1);
    const uint64_t sizes2 = r.read(1);
    t.offsetSize = int(sizes >> 4);
    t.lengthSize = int(sizes & 15);
    t.baseOffsetSize = int(sizes2 >> 4);
    t.indexSize = t.version >= 1 ? int(sizes2 & 15) : 0;
    for (const int w : {t.offsetSize, t.lengthSize, t.baseOffsetSize, t.indexSize}) {
        // Wider fields would not fit the 64-bit values they are read into.
        if (w > 8) throw FormatError(kCorruptIloc);
    }
    const uint64_t count = r.read(t.version < 2 ? 2 : 4);
    size_t extents = 0;
    for (uint64_t i = 0; i < count; ++i) {
        IlocItem item;
        item.itemId = uint32_t(r.read(t.version < 2 ? 2 : 4));
        // The method is in the low four bits; the upper twelve are dropped and come back as zero
        // when serialised.
        if (t.version >= 1) item.constructionMethod = int(r.read(2) & 15);
        item.dataReferenceIndex = uint16_t(r.read(2));
        item.baseOffset = r.read(t.baseOffsetSize);
        const uint64_t extentCount = r.read(2);
        // The running total covers the whole table, so many items with moderate extent counts are
        // limited as well as one item with a huge count.
        extents += extentCount;
        // Zero-width fields take no bytes, so the payload alone would not bound the work.
        if (extents > CleanerLimits::maxIlocExtents) throw FormatError(kCorruptIloc);
        for (uint64_t e = 0; e < extentCount; ++e) {
            IlocExtent x;
            if (t.version >= 1) x.extentIndex = r.read(t.indexSize);
            x.extentOffset = r.read(t.offsetSize);
            x.extentLength = r.read(t.lengthSize);
            item.extents.push_back(x);
        }
        t.itemLocations.push_back(std::move(item));
    }
    return t;
}

// Writes the fields in the order and widths in which parse() reads them. The length thus depends
// on the version, the widths and the number of items and extents, and not on the offsets, which is
// what lets remap() run after the layout is fixed.
Bytes IlocTable::serialize() const
{
    Bytes out;
    out.push_back(uint8_t(version));
    put(out, 0, 3);
    out.push_back(uint8_t(offsetSize << 4 | lengthSize));
    out.push_back(uint8_t(baseOffsetSize << 4 | (version == 0 ? 0 : indexSize)));
    put(out, itemLocations.size(), version < 2 ? 2 : 4);
    for (const IlocItem &item : itemLocations) {
        put(out, item.itemId, version < 2 ? 2 : 4);
        if (version >= 1) put(out, uint64_t(item.constructionMethod & 15), 2);
        put(out, item.dataReferenceIndex, 2);
        put(out, item.baseOffset, baseOffsetSize);
        put(out, item.extents.size(), 2);
        for (const IlocExtent &x : item.extents) {
            if (version >= 1) put(out, x.extentIndex, indexSize);
            put(out, x.extentOffset, offsetSize);
            put(out, x.extentLength, lengthSize);
        }
    }
    return out;
}

// Gives each file-offset item new positions, keeping its base offset where possible. With base
// 1000 and extent offsets 0 and 50, data moving down by 200 maps to 800 and 850: the base becomes
// 800 and the offsets stay 0 and 50. Data moving up by 100 maps to 1100 and 1150: the base stays
// 1000 and the offsets become 100 and 150.
void IlocTable::remap(const OffsetMapping &mapping)
{
    for (IlocItem &item : itemLocations) {
        // Items in `idat` or built from other items do not depend on file positions, and an item
        // without extents has no position to map.
        if (item.constructionMethod != 0 || item.extents.empty()) continue;
        std::vector<uint64_t> mapped;
        for (const IlocExtent &x : item.extents) {
            mapped.push_back(mapping.map(checkedAdd(item.baseOffset, x.extentOffset, "iloc offset overflow")));
        }
        // Taking the lowest position as the base keeps the differences below from going under
        // zero, whatever the order of the extents.
        const uint64_t lowest = *std::min_element(mapped.begin(), mapped.end());
        if (lowest < item.baseOffset) {
            // Encoders commonly put the whole position in the base offset with extent offsets of 0;
            // when the data moves down, only a moved base offset can still express it.
            if (baseOffsetSize == 0) throw FormatError("iloc offset underflow");
            item.baseOffset = lowest;
        }
        for (size_t i = 0; i < mapped.size(); ++i) item.extents[i].extentOffset = mapped[i] - item.baseOffset;
        // Written in their declared widths, larger values would silently point elsewhere.
        bool ok = fits(item.baseOffset, baseOffsetSize);
        for (const IlocExtent &x : item.extents) ok = ok && fits(x.extentOffset, offsetSize);
        if (!ok) throw FormatError("iloc offset overflow");
    }
}

// Looked up by index on each call, since a stored pointer would not survive a copy of the result.
// The returned pointer holds until the children of the meta node change.
IsoNode *HeifMetaResult::ilocNode() { return ilocIndex ? &(*metaNode.children)[*ilocIndex] : nullptr; }

// To be called once: the table holds input offsets before the call and output offsets after it, so
// a second call would map positions that are already mapped. The node's payload is replaced too,
// because that is what gets written.
void HeifMetaResult::remap(const OffsetMapping &mapping)
{
    if (!locationTable || !ilocIndex) return;
    locationTable->remap(mapping);
    ilocNode()->payload = locationTable->serialize();
}

namespace {

// ICC profiles of `colr` properties stay: the image is rendered with them, and taking a property out
// would renumber every association. They are reported all the same.
void reportColourProfiles(ByteView iprp, std::vector<MetadataFinding> &findings)
{
    // A property box that does not parse is copied as it was, as before; it is only not described.
    std::vector<std::vector<IsoNode>> containers;
    // Both levels are parsed before a finding is added, so a failure halfway leaves the list of
    // findings as it was.
    try {
        for (const IsoNode &c : IsoNode::parse(iprp)) {
            if (c.type == "ipco") containers.push_back(IsoNode::parse(c.bytes()));
        }
    } catch (const FormatError &) {
        return;
    }
    for (const std::vector<IsoNode> &ipco : containers) {
        for (const IsoNode &property : ipco) {
            const Bytes &p = property.bytes();
            if (property.type != "colr" || p.size() < 4) continue;
            const std::string colourType = fourcc(p, 0);
            if (colourType != "prof" && colourType != "rICC") continue;
            // The finding counts the whole box and the label counts the profile: a payload of 504
            // bytes gives 504 + 8 = 512 for the box and 504 - 4 = 500 without the colour type.
            findings.push_back({MetadataCategory::colorProfile, "ICC profile (kept)", int64_t(p.size()) + 8, false,
                                {{"Colour profile", colourType + ", " + sizeLabel(int64_t(p.size()) - 4)}}});
        }
    }
}

}  // namespace

// The order matters. Locations are parsed first because describing needs them, items are sorted
// into removed and kept, and the primary item is checked before anything is rewritten. Then the
// tables are rebuilt, and the result is put together last because that moves the children away.
HeifMetaResult HeifMeta::clean(ByteView payload, std::vector<MetadataFinding> &findings, const RangeReader &reader)
{
    if (payload.size() < 4) throw FormatError(kCorruptMeta);
    static const std::set<std::string> kKept = {"hdlr", "dinf", "pitm", "iinf", "iref", "iprp", "iloc", "idat", "grpl"};
    std::vector<IsoNode> kept;
    // Children start after the four bytes of version and flags, which are put back in front of the
    // rebuilt box at the end.
    for (IsoNode &child : IsoNode::parse(payload, 4)) {
        if (kKept.count(child.type)) {
            kept.push_back(std::move(child));
        } else {
            findings.push_back({MetadataCategory::container, child.type, int64_t(child.bytes().size()) + 8, true, {}});
        }
    }
    HeifMetaResult result;
    // Gives positions and not pointers; they hold because no child is added to or taken from the
    // list after this point.
    const auto indexOf = [&](std::string_view type) -> std::optional<size_t> {
        for (size_t i = 0; i < kept.size(); ++i) {
            if (kept[i].type == type) return i;
        }
        return std::nullopt;
    };
    result.ilocIndex = indexOf("iloc");
    if (result.ilocIndex) result.locationTable = IlocTable::parse(kept[*result.ilocIndex].bytes());
    const std::optional<size_t> idatIndex = indexOf("idat");

    std::set<uint32_t> removed;
    std::vector<IsoNode> keptInfe;
    const std::optional<size_t> iinfIndex = indexOf("iinf");
    if (iinfIndex) {
        const Bytes &p = kept[*iinfIndex].bytes();
        if (p.size() < 4) throw FormatError(kCorruptMeta);
        // Entries begin after version and flags and the count: 4 + 2 = 6 bytes in version 0, 4 + 4
        // = 8 otherwise.
        const size_t first = p[0] == 0 ? 6 : 8;
        const IsoNode *idat = idatIndex ? &kept[*idatIndex] : nullptr;
        for (const IsoNode &child : IsoNode::parse(p, first)) {
            if (child.type != "infe") continue;
            const ItemInfo info = readInfe(child);
            if (isMetadataItem(info.itemType)) {
                removed.insert(info.itemId);
                findings.push_back(describe(info, result.locationTable, idat, reader));
            } else {
                keptInfe.push_back(child);
            }
        }
    }
    // Removing the primary item would leave an image that points at nothing, so that input is
    // refused. A 16-bit id needs six bytes of payload, hence the size test.
    if (const auto pitm = indexOf("pitm"); pitm && kept[*pitm].bytes().size() > 5) {
        const Bytes &p = kept[*pitm].bytes();
        const uint32_t primary = p[0] == 0 ? u16be(p, 4) : Reader(p, kCorruptMeta, 4).read(4);
        if (removed.count(primary)) throw FormatError("Primary item is a metadata item");
    }

    // Without a removed item the tables keep their content. Ids get into the set just from the
    // `iinf` loop, so its index is known to exist in this branch.
    if (!removed.empty()) {
        kept[*iinfIndex].payload = rewriteIinf(kept[*iinfIndex], keptInfe);
        if (result.locationTable) {
            auto &items = result.locationTable->itemLocations;
            for (const IlocItem &item : items) {
                if (!removed.count(item.itemId)) continue;
                for (const IlocExtent &x : item.extents) {
                    const uint64_t start = checkedAdd(item.baseOffset, x.extentOffset, kCorruptIloc);
                    if (item.constructionMethod == 0) {
                        // The blanking reads the range's last byte at start + length - 1.
                        checkedAdd(start, x.extentLength, kCorruptIloc);
                        // This data lies outside the box being rebuilt, so its range is noted in
                        // input offsets for the caller to blank in the copy.
                        result.ranges.push_back({start, x.extentLength});
                    } else if (item.constructionMethod == 1 && idatIndex) {
                        // The `idat` payload is part of the rebuilt box and can be changed here.
                        // It is zeroed and not shortened, because the remaining items count their
                        // offsets from its start.
                        Bytes &d = *kept[*idatIndex].payload;
                        if (start > d.size() || x.extentLength > d.size() - start) throw FormatError("Item outside idat");
                        std::fill_n(d.begin() + ptrdiff_t(start), size_t(x.extentLength), uint8_t(0));
                    } else {
                        throw FormatError("Unsupported item construction");
                    }
                }
            }
            // Erased after the loop, which still needed the extents of these items to find their
            // data.
            items.erase(std::remove_if(items.begin(), items.end(),
                                       [&](const IlocItem &item) { return removed.count(item.itemId) > 0; }),
                        items.end());
        }
        if (const auto iref = indexOf("iref")) kept[*iref].payload = rewriteIref(kept[*iref].bytes(), removed);
        if (const auto iprp = indexOf("iprp")) kept[*iprp].payload = rewriteIprp(kept[*iprp].bytes(), removed);
    }
    // Stands outside the branch above because profiles are reported whether or not an item was
    // removed.
    if (const auto iprp = indexOf("iprp")) reportColourProfiles(kept[*iprp].bytes(), findings);
    // Serialised now so that the box has its final size before the layout is computed.
    if (result.locationTable) kept[*result.ilocIndex].payload = result.locationTable->serialize();

    result.metaNode = IsoNode::branch(fourccCode("meta"), std::move(kept), Bytes(payload.begin(), payload.begin() + 4));
    return result;
}

}  // namespace blanqo::iso
