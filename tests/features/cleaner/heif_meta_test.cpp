/*
 * Builds small HEIF files and checks how IsoBmffHandler removes Exif and XMP items while the image
 * stays readable. A Heif value describes the items, buildHeif turns it into bytes with matching
 * locations, clean runs the handler in memory, and payloadOf cuts single boxes out of the result
 * for comparison. Other tests use IlocTable directly, to check that it survives parsing and
 * writing and that it moves positions correctly. Item data is overwritten in place, while the
 * tables that describe the items shrink, so locations have to be adjusted.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "features/cleaner/data/format_error.h"
#include "features/cleaner/data/formats/iso/heif_meta.h"
#include "features/cleaner/data/formats/iso/iso_bmff_handler.h"
#include "iso_builder.h"
#include "test_support.h"
#include "tiff_builder.h"

using namespace blanqo;
using namespace blanqo::iso;
using namespace blanqo::test::iso;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Tests fill this by position, so the order of the members matters.
struct Item {
    uint16_t id;
    std::string type;
    Bytes data;
    int method = 0;     // 0 in mdat, 1 in idat, 2 item offset
    std::string mime;   // content type of mime items
};

// The first item is treated as the image: buildHeif makes the others refer to it. primary is
// written as given, which lets a test name a metadata item.
struct Heif {
    std::vector<Item> items;
    uint16_t primary = 1;
    Bytes extraChild;        // another child of meta
    Bytes beforeMeta;        // top-level boxes between ftyp and meta
    bool withIref = true;
    Bytes properties;        // more properties in ipco, after ispe
};

// The leading 6 is the number of bytes between this field and the TIFF header, here the Exif
// signature. That signature ends in two zero bytes, so its length is passed explicitly; as a plain
// C string it would stop before them.
Bytes exifPayload()
{
    test::TiffBuilder b(false);
    const int ifd0 = b.addIfd(), gps = b.addIfd();
    b.ascii(ifd0, 271, "Apple").ascii(ifd0, 272, "iPhone 15").ascii(ifd0, 306, "2024:05:06 07:08:09");
    b.pointer(ifd0, 34853, gps);
    b.ascii(gps, 1, "S").rationals(gps, 2, {{18, 1}, {54, 1}, {0, 1}});
    return cat({u32(6), text(std::string_view("Exif\0\0", 6)), b.build()});
}

// ftyp, meta (hdlr, pitm, iloc version 1 with 4-byte fields, iinf, iref, iprp, idat) and mdat.
// Items in mdat carry their whole position in the base offset, as libheif writes them.
Bytes buildHeif(const Heif &h)
{
    const Bytes ftyp = box("ftyp", cat({text("heic"), u32(0), text("mif1heic")}));
    Bytes idatData, mdatData;
    std::vector<uint64_t> where;
    for (const Item &it : h.items) {
        // Data is appended to one of two stores and where remembers the start inside that store.
        // Items with method 2 also land in the mdat store.
        Bytes &store = it.method == 1 ? idatData : mdatData;
        where.push_back(store.size());
        store = cat({store, it.data});
    }
    // Locations in mdat depend on the size of meta, which itself contains them. Because positions
    // are written as 4-byte fields whatever their value, the box has the same size for any
    // argument and can be measured first with 0.
    const auto metaWith = [&](uint64_t mdatDataStart) {
        // 0x44 sets 4-byte offsets and lengths, 0x40 a 4-byte base offset and no extent index. An
        // item with its one extent then takes 2 + 2 + 2 + 4 + 2 + 4 + 4 = 20 bytes.
        Bytes iloc = cat({Bytes{0x44, 0x40}, u16(uint32_t(h.items.size()))});
        Bytes infes, ipma, iref;
        for (size_t i = 0; i < h.items.size(); ++i) {
            const Item &it = h.items[i];
            // Positions in mdat count from the start of the file, those in idat from the start of
            // its data.
            const uint64_t base = it.method == 0 ? mdatDataStart + where[i] : it.method == 1 ? where[i] : 0;
            iloc = cat({iloc, u16(it.id), u16(uint32_t(it.method)), u16(0), u32(uint32_t(base)), u16(1), u32(0),
                        u32(uint32_t(it.data.size()))});
            Bytes infe = cat({u16(it.id), u16(0), text(it.type), text(std::string_view("name\0", 5))});
            if (it.type == "mime") infe = cat({infe, text(it.mime), Bytes{0}});
            infes = cat({infes, fullBox("infe", 2, infe)});
            // One property per item, number 1, which is the ispe. The top bit in 0x81 marks it as
            // essential for the first item.
            ipma = cat({ipma, u16(it.id), Bytes{1, uint8_t(i == 0 ? 0x81 : 0x01)}});
            // Later items describe the first one, so removing them has to remove these references
            // too.
            if (i > 0) iref = cat({iref, box("cdsc", cat({u16(it.id), u16(1), u16(h.items[0].id)}))});
        }
        const Bytes ipco = box("ipco", cat({fullBox("ispe", 0, cat({u32(64), u32(64)})), h.properties}));
        Bytes children = cat({hdlr("pict"), fullBox("pitm", 0, u16(h.primary)), fullBox("iloc", 1, iloc),
                              fullBox("iinf", 0, cat({u16(uint32_t(h.items.size())), infes})),
                              h.withIref ? fullBox("iref", 0, iref) : Bytes{},
                              box("iprp", cat({ipco, fullBox("ipma", 0, cat({u32(uint32_t(h.items.size())), ipma}))})),
                              h.extraChild});
        if (!idatData.empty()) children = cat({children, box("idat", idatData)});
        return fullBox("meta", 0, children);
    };
    // The 8 is the header of mdat, whose data starts behind it.
    const uint64_t start = ftyp.size() + h.beforeMeta.size() + metaWith(0).size() + 8;
    return cat({ftyp, h.beforeMeta, metaWith(start), box("mdat", mdatData)});
}

struct Cleaned {
    HandlerResult result;
    Bytes out;
};

Cleaned clean(const Bytes &file)
{
    MemorySource input(file);
    MemoryTarget target;
    // Braces evaluate their members from left to right, so sanitize has filled the target before
    // its bytes are read. In the other order the output would be empty.
    Cleaned c{IsoBmffHandler(true).sanitize(input, target), target.bytes()};
    return c;
}

// Only FormatError is turned into text; another exception type would escape and fail the test.
std::string messageOf(const Bytes &file)
{
    try {
        clean(file);
    } catch (const FormatError &e) {
        return e.what();
    }
    return "no error";
}

// findBox gives the position of the size field, so the payload runs from 8 bytes later to the end
// of the box. For a full box it still begins with the 4 bytes of version and flags. A missing box
// gives an empty result.
Bytes payloadOf(const Bytes &file, const char *type)
{
    const int64_t at = findBox(file, type);
    if (at < 0) return {};
    return Bytes(file.begin() + at + 8, file.begin() + at + u32be(file, size_t(at)));
}

const Bytes kImage = text("HEVC-CODED-IMAGE-DATA");
const std::string kXmp = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><dc:creator>Alice</dc:creator></x:xmpmeta>";

Heif phone()
{
    Heif h;
    h.items = {{1, "hvc1", kImage, 0, {}}, {2, "Exif", exifPayload(), 0, {}}, {3, "mime", text(kXmp), 0, "application/rdf+xml"}};
    return h;
}

}  // namespace

TEST(HeifMeta, PhoneImageLosesItsExifAndXmpItems)
{
    const Heif h = phone();
    const Bytes file = buildHeif(h);
    const Cleaned c = clean(file);

    ASSERT_EQ(c.result.findings.size(), 2u);
    const MetadataFinding &exif = c.result.findings[0];
    EXPECT_EQ(exif.category, MetadataCategory::exif);
    EXPECT_THAT(exif.label, HasSubstr("Exif item: "));
    EXPECT_THAT(exif.label, HasSubstr("device"));
    EXPECT_THAT(exif.label, HasSubstr("gps"));
    EXPECT_THAT(exif.label, HasSubstr("dateTime"));
    EXPECT_EQ(exif.byteCount, int64_t(exifPayload().size()));
    EXPECT_THAT(exif.entries, ::testing::Contains(MetadataEntry{"Make", "Apple"}));
    const MetadataFinding &xmp = c.result.findings[1];
    EXPECT_EQ(xmp.toString(), "xmp(XMP item)");
    EXPECT_EQ(xmp.byteCount, 37);  // the infe payload
    EXPECT_THAT(xmp.entries, ElementsAre(MetadataEntry{"XMP", "37 B"}));

    // Item tables without the two items.
    const Bytes iinf = payloadOf(c.out, "iinf");
    // The item count follows the 4 bytes of version and flags, and the entries start at 6.
    EXPECT_EQ(u16be(iinf, 4), 1u);
    EXPECT_EQ(IsoNode::parse(iinf, 6).size(), 1u);
    const IlocTable iloc = IlocTable::parse(payloadOf(c.out, "iloc"));
    ASSERT_EQ(iloc.itemLocations.size(), 1u);
    // Both references came from removed items, so only version and flags remain.
    EXPECT_EQ(payloadOf(c.out, "iref"), zeros(4));
    const Bytes ipma = payloadOf(c.out, "ipma");
    // One entry is left: item 1 with its single essential property.
    EXPECT_EQ(ipma, cat({zeros(4), u32(1), u16(1), Bytes{1, 0x81}}));
    // The image is where its location says; the metadata bytes are zeros in place.
    const IlocItem &image = iloc.itemLocations[0];
    // The position is the sum of base offset and extent offset, so the check holds whichever of
    // the two the handler adjusted.
    EXPECT_EQ(Bytes(c.out.begin() + ptrdiff_t(image.baseOffset + image.extents[0].extentOffset),
                    c.out.begin() + ptrdiff_t(image.baseOffset + image.extents[0].extentOffset + kImage.size())),
              kImage);
    EXPECT_EQ(indexOfBytes(c.out, "Apple"), -1);
    EXPECT_EQ(indexOfBytes(c.out, "xmpmeta"), -1);
    EXPECT_EQ(payloadOf(c.out, "mdat").size(), payloadOf(file, "mdat").size());
    // A scan of the cleaned file reports nothing more.
    MemorySource copy(c.out);
    EXPECT_TRUE(IsoBmffHandler(true).scan(copy).findings.empty());
}

TEST(HeifMeta, ItemsInIdatAreZeroedInPlace)
{
    Heif h = phone();
    // Moves the Exif item to idat while the XMP item stays in mdat, so one file covers both
    // places.
    h.items[1].method = 1;
    const Bytes file = buildHeif(h);
    const Cleaned c = clean(file);
    const Bytes idat = payloadOf(c.out, "idat");
    EXPECT_EQ(idat, zeros(exifPayload().size()));
    EXPECT_EQ(c.result.findings[0].category, MetadataCategory::exif);
    EXPECT_THAT(c.result.findings[0].label, HasSubstr("gps"));
    EXPECT_EQ(indexOfBytes(c.out, "xmpmeta"), -1);
}

TEST(HeifMeta, NoMetadataItemsKeepsTheTablesAndMovesLocations)
{
    Heif h;
    h.items = {{1, "hvc1", kImage, 0, {}}, {2, "hvc1", text("THUMBNAIL"), 0, {}}};
    // The free box takes 8 + 24 = 32 bytes in front of meta. It is dropped, so the data moves down
    // by 32 and the locations have to follow.
    h.beforeMeta = box("free", zeros(24));
    const Bytes file = buildHeif(h);
    const Cleaned c = clean(file);
    for (const char *type : {"iinf", "iref", "iprp"}) EXPECT_EQ(payloadOf(c.out, type), payloadOf(file, type)) << type;
    const Bytes before = payloadOf(file, "iloc"), after = payloadOf(c.out, "iloc");
    // New positions are written in fields of the old width; a longer table would shift the data
    // again.
    ASSERT_EQ(after.size(), before.size());
    const IlocTable a = IlocTable::parse(before), b = IlocTable::parse(after);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(b.itemLocations[i].baseOffset + b.itemLocations[i].extents[0].extentOffset,
                  a.itemLocations[i].baseOffset + a.itemLocations[i].extents[0].extentOffset - 32);
    }
    EXPECT_NE(indexOfBytes(c.out, "THUMBNAIL"), -1);
}

TEST(HeifMeta, UnknownChildrenAndOtherItemsAreDescribed)
{
    Heif h = phone();
    h.items.push_back({4, "mime", text("{}"), 0, "application/json"});
    h.items.push_back({5, "uri ", text("urn:x"), 0, {}});
    h.extraChild = box("xml ", text("<xml/>"));
    const Cleaned c = clean(buildHeif(h));
    std::vector<std::string> labels;
    for (const auto &f : c.result.findings) labels.push_back(f.toString());
    // The unknown child of meta is reported before the items, which follow in the order of their
    // table.
    EXPECT_THAT(labels, ElementsAre("container(xml )", ::testing::StartsWith("exif(Exif item: "), "xmp(XMP item)",
                                    "container(mime item application/json)", "container(metadata item uri )"));
    // 8 header bytes and 6 bytes of text.
    EXPECT_EQ(c.result.findings[0].byteCount, 14);
    EXPECT_EQ(c.result.findings[3].entries[0].key, "mime application/json");
}

TEST(HeifMeta, RefusedStructures)
{
    Heif primaryExif = phone();
    primaryExif.primary = 2;
    Heif idatOverrun = phone();
    idatOverrun.items[1].method = 1;
    Heif method2 = phone();
    method2.items[1].method = 2;
    Heif method2Kept;
    method2Kept.items = {{1, "hvc1", kImage, 0, {}}, {2, "grid", text("G"), 2, {}}};

    // Removing the item that pitm names would leave the file without its primary image, so this is
    // refused.
    EXPECT_EQ(messageOf(buildHeif(primaryExif)), "Primary item is a metadata item");
    // An item built from other items has no bytes of its own at a known place to overwrite. It is
    // refused when it is to be removed, but accepted below when it is kept.
    EXPECT_EQ(messageOf(buildHeif(method2)), "Unsupported item construction");
    EXPECT_EQ(messageOf(buildHeif(method2Kept)), "no error");

    Bytes overrun = buildHeif(idatOverrun);
    // The Exif extent now reaches one byte past the idat.
    const int64_t iloc = findBox(overrun, "iloc");
    // 16 skips the box header, version and flags, the two size bytes and the item count; 20 skips
    // the first item; the last 16 lead past the second item's fields up to its extent length. The
    // assertion below confirms the position before the byte is changed.
    const size_t exifLength = size_t(iloc) + 16 + 20 + 16;  // second item's extent length
    ASSERT_EQ(u32be(overrun, exifLength), exifPayload().size());
    overrun[exifLength + 3] += 1;
    EXPECT_EQ(messageOf(overrun), "Item outside idat");

    const Bytes ftyp = box("ftyp", text("heic0000"));
    // Three bytes are too few for version and flags. The next two tables announce an item that
    // does not follow and use version 3, above the highest one supported.
    EXPECT_EQ(messageOf(cat({ftyp, box("meta", zeros(3))})), "Corrupt meta box");
    EXPECT_EQ(messageOf(cat({ftyp, fullBox("meta", 0, fullBox("iloc", 1, Bytes{0x44, 0x40, 0, 1}))})), "Corrupt iloc box");
    EXPECT_EQ(messageOf(cat({ftyp, fullBox("meta", 0, fullBox("iloc", 3, Bytes{0x44, 0x40, 0, 0}))})), "Corrupt iloc box");
}

TEST(IlocTable, RoundTripsEveryVersionAndKeepsItsWidthsWhenRemapped)
{
    for (int version = 0; version <= 2; ++version) {
        IlocTable t;
        t.version = version;
        t.offsetSize = 8;
        t.lengthSize = 4;
        // Version 2 is tried without a base offset field, so its base has to be 0 to survive the
        // round trip. Version 0 has neither a construction method nor an extent index, so those
        // stay 0 there.
        t.baseOffsetSize = version == 2 ? 0 : 4;
        t.indexSize = version == 0 ? 0 : 4;
        IlocItem item;
        item.itemId = 7;
        item.constructionMethod = version == 0 ? 0 : 1;
        item.dataReferenceIndex = 0;
        item.baseOffset = version == 2 ? 0 : 100;
        item.extents = {{version == 0 ? 0u : 3u, 5, 9}, {0, 50, 1}};
        t.itemLocations = {item};
        const Bytes bytes = t.serialize();
        const IlocTable back = IlocTable::parse(bytes);
        EXPECT_EQ(back.serialize(), bytes) << version;
        // Equal bytes alone would not notice a value lost in both directions, so two of the values
        // are checked by themselves.
        EXPECT_EQ(back.itemLocations[0].extents[1].extentOffset, 50u);
        EXPECT_EQ(back.itemLocations[0].constructionMethod, item.constructionMethod);
    }

    // Positions held in the base offset move with it when the data moves down.
    IlocTable t;
    t.version = 1;
    t.offsetSize = 4;
    t.lengthSize = 4;
    t.baseOffsetSize = 4;
    t.itemLocations = {{1, 0, 0, 1000, {{0, 0, 10}, {0, 20, 10}}}, {2, 1, 0, 5, {{0, 0, 1}}}};
    // The second range starts at 900 and is moved to 868, so position 1000 becomes 1000 - 900 +
    // 868 = 968. The two extents at 1000 and 1020 move by the same 32, which is why changing the
    // base is enough.
    const OffsetMapping down({{0, 500, 0, false}, {900, 1000, 868, true}});
    IlocTable moved = t;
    moved.remap(down);
    EXPECT_EQ(moved.itemLocations[0].baseOffset, 968u);
    EXPECT_EQ(moved.itemLocations[0].extents[1].extentOffset, 20u);
    EXPECT_EQ(moved.itemLocations[1].baseOffset, 5u);  // idat items stay
    EXPECT_EQ(moved.serialize().size(), t.serialize().size());
    // Without a base offset field the spread extents cannot be expressed in zero-width offsets.
    IlocTable narrow = t;
    narrow.offsetSize = 0;
    try {
        // Reaching the line after this call means that nothing was thrown, which has to count as a
        // failure.
        narrow.remap(down);
        ADD_FAILURE();
    } catch (const FormatError &e) {
        EXPECT_STREQ(e.what(), "iloc offset overflow");
    }
    // With no base field to change, the extent offset itself takes the new position.
    IlocTable noBase = t;
    noBase.baseOffsetSize = 0;
    noBase.itemLocations[0].baseOffset = 0;
    noBase.itemLocations[0].extents = {{0, 1000, 10}};
    noBase.remap(down);
    EXPECT_EQ(noBase.itemLocations[0].extents[0].extentOffset, 968u);
}

TEST(IlocTable, PositionsThatWrapAroundAreRefused)
{
    IlocTable t;
    t.version = 1;
    t.offsetSize = 8;
    t.lengthSize = 4;
    t.baseOffsetSize = 8;
    // Wrapped, base + offset would read as position 4 and the item would be rewritten to point there.
    t.itemLocations = {{1, 0, 0, UINT64_MAX - 5, {{0, 10, 4}}}};
    try {
        // UINT64_MAX - 5 + 10 passes the 64-bit limit. Even a mapping that moves nothing has to
        // refuse it.
        t.remap(OffsetMapping::identity());
        ADD_FAILURE();
    } catch (const FormatError &e) {
        EXPECT_STREQ(e.what(), "iloc offset overflow");
    }
}

TEST(HeifMeta, ColourProfilesStayAndAreReported)
{
    const Bytes profile = cat({text("prof"), Bytes(200, 0x5A)});
    Heif h;
    h.items = {{1, "hvc1", text("coded image"), 0, ""}};
    // The counts reported below include the box header and the type: 8 + 4 + 200 = 212 and 8 + 4 +
    // 30 = 42, while the entries give the profile data alone.
    h.properties = cat({box("colr", profile), box("colr", cat({text("nclx"), zeros(7)})),
                        box("colr", cat({text("rICC"), Bytes(30, 0x11)}))});
    const Bytes file = buildHeif(h);
    const Cleaned c = clean(file);
    std::vector<std::string> found;
    for (const auto &f : c.result.findings) {
        EXPECT_FALSE(f.sensitive) << f.toString();
        found.push_back(f.toString() + " " + std::to_string(f.byteCount) + " " + f.entries.at(0).toString());
    }
    // The nclx colours carry no profile.
    EXPECT_THAT(found, ElementsAre("colorProfile(ICC profile (kept)) 212 Colour profile=prof, 200 B",
                                   "colorProfile(ICC profile (kept)) 42 Colour profile=rICC, 30 B"));
    EXPECT_GE(indexOfBytes(c.out, box("colr", profile)), 0);
    // Nothing is removed, so the size stays the same.
    EXPECT_EQ(c.out.size(), file.size());
}
