/*
 * Builds small TIFF blocks in memory and checks what ExifInspector reports about them: the
 * findings by category, the text of their values and the orientation. Most blocks come from
 * TiffBuilder, while some damaged ones are written out byte by byte. inspectAll passes the whole
 * array as the range, and labels and findCategory reduce the returned ExifInfo to something a
 * matcher can compare. The tests share no state, so their order does not matter.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "features/cleaner/data/formats/exif_inspector.h"
#include "test_support.h"
#include "tiff_builder.h"

using namespace blanqo;
using blanqo::test::TiffBuilder;
using ::testing::ElementsAre;

namespace {

// Both tags hold the offset of a further IFD instead of a plain value, so following them is what
// makes the inspector descend.
constexpr uint16_t kExifPointer = 34665;
constexpr uint16_t kGpsPointer = 34853;

std::vector<std::string> labels(const std::vector<MetadataFinding> &findings)
{
    std::vector<std::string> out;
    for (const auto &f : findings) out.push_back(f.toString());
    return out;
}

// The result points into info.findings, so info has to outlive it. It is null when the category
// has no finding.
const MetadataFinding *findCategory(const ExifInfo &info, MetadataCategory c)
{
    for (const auto &f : info.findings) {
        if (f.category == c) return &f;
    }
    return nullptr;
}

ExifInfo inspectAll(const Bytes &tiff) { return ExifInspector::inspect(tiff, 0, tiff.size()); }

// IFD0 refers to the EXIF and GPS IFDs by tag but to IFD1 through its next link, so both ways of
// reaching an IFD are exercised.
Bytes cameraExif(bool little)
{
    TiffBuilder b(little);
    const int ifd0 = b.addIfd(), exif = b.addIfd(), gps = b.addIfd(), ifd1 = b.addIfd();
    b.ascii(ifd0, 271, "Canon").ascii(ifd0, 272, "EOS R5").shorts(ifd0, 274, {6});
    b.rationals(ifd0, 282, {{72, 1}}).pointer(ifd0, kExifPointer, exif).pointer(ifd0, kGpsPointer, gps);
    b.ifd(ifd0).next = ifd1;
    b.ascii(exif, 36867, "2023:01:02 03:04:05").raw(exif, 37500, 7, 100, Bytes(100, 'M'));
    b.longs(exif, 40965, {0});
    b.raw(gps, 0, 1, 4, {2, 2, 0, 0});
    // 18 degrees, 54 minutes and 4925/100 = 49.25 seconds give 18 + 54/60 + 49.25/3600 = 18.91368.
    // The lower-case s still counts as south, which makes the result negative.
    b.ascii(gps, 1, "s").rationals(gps, 2, {{18, 1}, {54, 1}, {4925, 100}});
    b.ascii(gps, 3, "E").rationals(gps, 4, {{47, 1}, {30, 1}, {0, 1}});
    // Altitude reference 1 means below sea level, so 1280/1 is shown as -1280 m.
    b.raw(gps, 5, 1, 1, {1}).rationals(gps, 6, {{1280, 1}});
    b.rationals(gps, 7, {{10, 1}, {20, 1}, {30, 1}}).ascii(gps, 29, "2023:01:02");
    b.shorts(ifd1, 259, {6});
    return b.build();
}

}  // namespace

class ExifByteOrder : public ::testing::TestWithParam<bool> {};

TEST_P(ExifByteOrder, ReadsCameraBlockIntoCategories)
{
    const ExifInfo info = inspectAll(cameraExif(GetParam()));
    ASSERT_EQ(info.orientation, 6);
    // Entries are grouped by category, not by IFD: MakerNote comes from the EXIF IFD yet joins
    // Make and Model. GPS tag 0 was added first but is listed after the named values, and the
    // reference tags 1, 3 and 5 only shape those values.
    EXPECT_THAT(labels(info.findings),
                ElementsAre("device(Make, Model, MakerNote)", "exif(Tag 0x11a)", "dateTime(DateTimeOriginal)",
                            "thumbnail(IFD1)",
                            "gps(GPS Latitude, GPS Longitude, GPS Altitude, GPS Time, GPS Date, GPS tag 0)",
                            "orientation(Orientation 6)"));
    const MetadataFinding *device = findCategory(info, MetadataCategory::device);
    EXPECT_THAT(device->entries, ElementsAre(MetadataEntry{"Make", "Canon"}, MetadataEntry{"Model", "EOS R5"},
                                             MetadataEntry{"MakerNote", "<100 bytes>"}));
    EXPECT_THAT(findCategory(info, MetadataCategory::exif)->entries, ElementsAre(MetadataEntry{"Tag 0x11a", "72"}));
    EXPECT_THAT(findCategory(info, MetadataCategory::gps)->entries,
                ElementsAre(MetadataEntry{"GPS Latitude", "-18.91368\xC2\xB0 S"},
                            MetadataEntry{"GPS Longitude", "47.50000\xC2\xB0 E"},
                            MetadataEntry{"GPS Altitude", "-1280 m"}, MetadataEntry{"GPS Time", "10 20 30"},
                            MetadataEntry{"GPS Date", "2023:01:02"}, MetadataEntry{"GPS tag 0", "02 02 00 00"}));
    for (const auto &f : info.findings) {
        EXPECT_EQ(f.byteCount, 0);
        EXPECT_EQ(f.sensitive, f.category != MetadataCategory::orientation) << f.toString();
    }
    EXPECT_THAT(info.findings.back().entries, ElementsAre(MetadataEntry{"Orientation", "6 (rotated 90\xC2\xB0 clockwise)"}));
}

INSTANTIATE_TEST_SUITE_P(BothOrders, ExifByteOrder, ::testing::Values(true, false));

TEST(ExifInspector, DamagedBlocksBecomeAnUnreadableEntry)
{
    const MetadataEntry unreadable{"EXIF", "unreadable block"};
    // Too short, wrong byte order, IFD0 outside the block.
    for (const Bytes &tiff : {Bytes{'M', 'M', 0, 42}, test::bytesFrom("XX\0*\0\0\0\x08"),
                              Bytes{'I', 'I', 42, 0, 0xFF, 0, 0, 0, 0, 0}}) {
        const ExifInfo info = inspectAll(tiff);
        ASSERT_EQ(info.findings.size(), 1u);
        EXPECT_EQ(info.findings[0].category, MetadataCategory::exif);
        EXPECT_THAT(info.findings[0].entries, ElementsAre(unreadable));
    }

    // Entries read before the damage are kept; GPS entries are not built after a failure.
    TiffBuilder b(false);
    const int ifd0 = b.addIfd(), gps = b.addIfd();
    b.ascii(ifd0, 271, "Nikon").pointer(ifd0, kGpsPointer, gps);
    // Read big-endian, the four value bytes are the offset 0xFF00 = 65280.
    b.add(ifd0, {kExifPointer, 4, 1, Bytes{0x00, 0x00, 0xFF, 0x00}, {}});  // EXIF IFD outside the block
    b.ascii(gps, 1, "N");
    const Bytes tiff = b.build();
    const ExifInfo info = inspectAll(tiff);
    EXPECT_THAT(labels(info.findings), ElementsAre("device(Make)", "exif(EXIF)"));

    // A range that starts past its end or past the array never throws.
    EXPECT_EQ(ExifInspector::inspect(tiff, 50, 10).findings.size(), 1u);
    EXPECT_EQ(ExifInspector::inspect(tiff, 1000, 2000).findings.size(), 1u);
}

TEST(ExifInspector, PointerLoopsAndFanOutsEnd)
{
    TiffBuilder loop(true);
    const int ifd0 = loop.addIfd();
    // The pointer leads back to IFD0 itself. Tag 271 is called Make while that IFD is read as
    // IFD0; read as an EXIF IFD it becomes Tag 0x10f, once per level.
    loop.ascii(ifd0, 271, "Make").pointer(ifd0, kExifPointer, ifd0);
    const ExifInfo info = inspectAll(loop.build());
    // IFD0 at depth 0, then the same IFD as EXIF IFD at depths 1 to 3.
    ASSERT_THAT(labels(info.findings), ElementsAre("device(Make)", "exif(Tag 0x10f)"));
    EXPECT_EQ(info.findings[1].entries.size(), 3u);

    TiffBuilder fan(true);
    const int root = fan.addIfd();
    // A depth limit alone does not bound this: 2000 pointers over three levels would mean 2000 *
    // 2000 * 2000 = 8 billion visits. The total work has to be limited too, and hitting that limit
    // gives the unreadable entry.
    for (int i = 0; i < 2000; ++i) fan.pointer(root, kExifPointer, root);
    const auto started = std::chrono::steady_clock::now();
    const ExifInfo fanned = inspectAll(fan.build());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    ASSERT_EQ(fanned.findings.size(), 1u);
    EXPECT_THAT(fanned.findings[0].entries, ElementsAre(MetadataEntry{"EXIF", "unreadable block"}));
}

TEST(ExifInspector, ValueTexts)
{
    TiffBuilder b(true);
    const int ifd0 = b.addIfd();
    b.ascii(ifd0, 1, std::string(170, 'a'));
    b.raw(ifd0, 2, 1, 4, test::bytesFrom("Abc!"));
    b.raw(ifd0, 3, 7, 17, Bytes(17, 'x'));
    b.raw(ifd0, 4, 6, 2, {0x00, 0xAB});
    b.shorts(ifd0, 5, {1, 2, 3, 4, 5, 6, 7});
    b.shorts(ifd0, 6, {65535}, 8);
    b.longs(ifd0, 7, {uint32_t(-5), 7}, 9);
    b.rationals(ifd0, 8, {{1, 3}, {6, 3}, {5, 0}});
    b.rationals(ifd0, 9, {{uint32_t(-1), 3}}, 10);
    b.raw(ifd0, 10, 11, 1, Bytes(4, 0));
    b.raw(ifd0, 11, 12, 1, Bytes(8, 0));
    b.add(ifd0, {12, 2, 100, Bytes{0, 0, 0x7F, 0}, {}});  // offset far outside the block
    b.longs(ifd0, 13, {0x10}, 13);
    const Bytes tiff = b.build();
    // An entry sits behind the 8-byte header and the 2-byte entry count, at 12 bytes per entry, so
    // value(3) reads at 8 + 2 + 36 = 46. Tags are added in ascending order, which makes index n
    // the entry of tag n + 1.
    const auto value = [&](int index) {
        return ExifInspector::describe(tiff, tiff.size(), 8 + 2 + 12 * size_t(index), "k").value;
    };
    // 170 characters are cut to 160, and the three bytes after them are an ellipsis in UTF-8.
    EXPECT_EQ(value(0), std::string(160, 'a') + "\xE2\x80\xA6");
    EXPECT_EQ(value(1), "Abc!");
    // Seventeen undefined bytes are summarised by their size although they are printable.
    EXPECT_EQ(value(2), "<17 bytes>");
    EXPECT_EQ(value(3), "00 ab");
    EXPECT_EQ(value(4), "1 2 3 4 5 6");
    EXPECT_EQ(value(5), "65535");
    // Type 9 is signed, so the stored 0xFFFFFFFB reads as -5.
    EXPECT_EQ(value(6), "-5 7");
    // 1/3 is rounded to four decimals, 6/3 is shown without any, and a zero denominator gives 0
    // instead of a division.
    EXPECT_EQ(value(7), "0.3333 2 0");
    EXPECT_EQ(value(8), "-0.3333");
    EXPECT_EQ(value(9), "<4 bytes>");
    EXPECT_EQ(value(10), "<8 bytes>");
    EXPECT_EQ(value(11), "");
    EXPECT_EQ(value(12), "16");
    // Only 4 of the 12 bytes of an entry are left at this position, so the text is empty.
    EXPECT_EQ(ExifInspector::describe(tiff, tiff.size(), tiff.size() - 4, "k").value, "");
}

TEST(ExifInspector, IgnoredTagsAndGpsWithoutValues)
{
    TiffBuilder b(false);
    const int ifd0 = b.addIfd(), gps = b.addIfd();
    b.longs(ifd0, 256, {640}).ascii(ifd0, 305, "Editor").pointer(ifd0, kGpsPointer, gps);
    b.ascii(gps, 1, "N").ascii(gps, 3, "E");
    const Bytes tiff = b.build();
    // Tag 256 is passed as ignored, so the width of 640 leaves no finding.
    const ExifInfo info = ExifInspector::inspect(tiff, 0, tiff.size(), {256});
    EXPECT_THAT(labels(info.findings), ElementsAre("device(Software)", "gps(GPS)"));
    // The references N and E have no coordinates to go with, but the presence of a GPS IFD is
    // still reported.
    EXPECT_THAT(info.findings[1].entries, ElementsAre(MetadataEntry{"GPS", "present"}));
    EXPECT_FALSE(info.orientation);
}

TEST(ExifInspector, MinimalOrientationBlock)
{
    const Bytes tiff = ExifInspector::minimalTiff(8);
    // 8 header bytes, 2 for the entry count, 12 for the one entry and 4 for the zero next link
    // make 26.
    ASSERT_EQ(tiff.size(), 26u);
    EXPECT_EQ(tiff, (Bytes{0x4D, 0x4D, 0x00, 0x2A, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 8, 0, 0, 0, 0, 0, 0}));
    const ExifInfo info = inspectAll(tiff);
    EXPECT_EQ(info.orientation, 8);
    ASSERT_EQ(info.findings.size(), 1u);
    EXPECT_FALSE(info.findings[0].sensitive);
    EXPECT_EQ(info.findings[0].entries[0].value, "8 (rotated 90\xC2\xB0 counter-clockwise)");

    const Bytes segment = ExifInspector::minimalJpegExifSegment(2);
    // The length field 0x22 = 34 counts itself, the 6-byte Exif signature and the 26 TIFF bytes,
    // but not the 2-byte marker, so the segment has 36 bytes. The TIFF block starts after the
    // first ten.
    ASSERT_EQ(segment.size(), 36u);
    EXPECT_EQ(Bytes(segment.begin(), segment.begin() + 10), (Bytes{0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0}));
    EXPECT_EQ(inspectAll(Bytes(segment.begin() + 10, segment.end())).findings[0].entries[0].value,
              "2 (mirrored / rotated)");
    EXPECT_EQ(inspectAll(ExifInspector::minimalTiff(1)).findings[0].entries[0].value, "1 (normal)");
    EXPECT_EQ(inspectAll(ExifInspector::minimalTiff(3)).findings[0].entries[0].value, "3 (rotated 180\xC2\xB0)");
    // Orientations run from 1 to 8, so 9 is treated as none.
    EXPECT_FALSE(inspectAll(ExifInspector::minimalTiff(9)).orientation);
}
