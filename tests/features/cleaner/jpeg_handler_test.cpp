/*
 * Feeds JPEG files built byte by byte to the segment splitter, the entropy scanner and the
 * handler, and compares results exactly. The splitter tests check the ranges that a file is
 * divided into, and the error tests reach the same structure through the handler. The handler
 * tests go through clean(), which runs the handler with a sink and again without one, so each of
 * them also checks that analysing and writing agree. Expected outputs are joined from the same
 * builders as the inputs, which makes a kept or dropped segment visible as a whole.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "features/cleaner/data/format_error.h"
#include "features/cleaner/data/formats/exif_inspector.h"
#include "features/cleaner/data/formats/jpeg_handler.h"
#include "features/cleaner/data/formats/jpeg_segments.h"
#include "jpeg_builder.h"
#include "test_support.h"
#include "tiff_builder.h"

using namespace blanqo;
using namespace blanqo::test;
using ::testing::ElementsAre;

namespace {

struct Cleaned {
    HandlerResult result;
    Bytes out;
};

// Runs the handler on bytes in memory and returns its findings together with what it wrote. The
// options default to cleaning; inspection options also write to the sink here, which shows what
// that mode would keep.
Cleaned clean(const Bytes &file, CleanOptions options = CleanOptions::cleaning())
{
    const JpegHandler handler;
    Cleaned c;
    ByteSink sink;
    c.result = handler.process(file, options, &sink);
    c.out = sink.toBytes();
    // Analysing alone must report exactly what cleaning reports.
    EXPECT_EQ(handler.process(file, options, nullptr).findings, c.result.findings);
    return c;
}

std::vector<std::string> describe(const std::vector<MetadataFinding> &findings)
{
    std::vector<std::string> out;
    for (const auto &f : findings) {
        // Gives one line per finding, such as "xmp(XMP) 34": the finding's text, its byte count
        // and " info" if it is not sensitive.
        out.push_back(f.toString() + " " + std::to_string(f.byteCount) + (f.sensitive ? "" : " info"));
    }
    return out;
}

// Builds a TIFF block with at most two tags, 271 for the make and 274 for the orientation. An
// orientation of 0 or a null make leaves that tag out.
Bytes tiffWith(int orientation, const char *make = nullptr)
{
    TiffBuilder b(false);
    const int ifd0 = b.addIfd();
    if (make) b.ascii(ifd0, 271, make);
    if (orientation) b.shorts(ifd0, 274, {uint16_t(orientation)});
    return b.build();
}

// Returns the text of a FormatError, or "no error" if the file is accepted, so a missing exception
// shows up as a plain mismatch. Exceptions of other types pass through and fail the test.
std::string messageOf(const Bytes &file)
{
    try {
        JpegHandler().process(file, CleanOptions::cleaning(), nullptr);
    } catch (const FormatError &e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(JpegSegments, SplitReproducesTheFileWithoutFillAndTrailer)
{
    const Bytes image = fakeImage();
    // The two extra 0xFF before the JFIF segment are fill bytes, 0xFF 0x01 is a marker without
    // length or payload, and three bytes follow the EOI.
    const Bytes file = concat({kSoi, {0xFF, 0xFF}, jfif(), image, {0xFF, 0x01}, kEoi, {'a', 'b', 'c'}});
    const JpegLayout layout = splitJpegSegments(file);
    std::vector<int> markers;
    Bytes rebuilt = kSoi;
    for (const auto &s : layout.segments) {
        markers.push_back(s.marker);
        // Segment ranges exclude SOI and fill bytes but include the marker itself. The range of
        // the SOS segment also covers its entropy-coded bytes, otherwise the rebuilt file would
        // lose them.
        rebuilt.insert(rebuilt.end(), file.begin() + s.start, file.begin() + s.end);
    }
    EXPECT_THAT(markers, ElementsAre(0xE0, 0xDB, 0xC0, 0xDA, 0x01, 0xD9));
    EXPECT_EQ(layout.trailingBytes, 3u);
    EXPECT_EQ(rebuilt, concat({kSoi, jfif(), image, {0xFF, 0x01}, kEoi}));

    // Without EOI the scan runs to the end of the file.
    const Bytes open = concat({kSoi, fakeImage({0x01, 0xFF})});
    // The final 0xFF has no byte after it to make it a marker, so it still belongs to the scan.
    EXPECT_EQ(splitJpegSegments(open).segments.back().end, open.size());
}

TEST(JpegSegments, EntropyDataEndsAtTheFirstRealMarkerWherever)
{
    // The simplest reading of the rule, to compare the vector paths with.
    const auto reference = [](const Bytes &b, size_t pos) {
        for (size_t i = pos; i + 1 < b.size(); ++i) {
            const uint8_t next = b[i + 1];
            // For 0xFF 0xFF 0xD9 the first position is passed over as fill and index 1 is
            // returned: the end is the 0xFF directly before the marker code.
            if (b[i] == 0xFF && next != 0x00 && next != 0xFF && (next < 0xD0 || next > 0xD7)) return i;
        }
        return b.size();
    };
    // Coded data full of stuffed bytes, restart markers and fill bytes, none of which ends it.
    Bytes data(100);
    const uint8_t lookalikes[][3] = {{0xFF, 0x00, 1}, {0xFF, 0xD0, 2}, {0xFF, 0xD7, 3}, {0xFF, 0xFF, 0x00}};
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 37 % 251 == 0xFF ? 0 : i * 37 % 251);
    // Steps of 7 reach the four patterns in turn and place them at shifting alignments. The last
    // one starts at 94 and ends at 96.
    for (size_t i = 3; i + 2 < data.size(); i += 7) std::copy_n(lookalikes[i % 4], 3, data.begin() + ptrdiff_t(i));
    data.back() = 0x11;
    // Without a planted marker the reference must run to the end, otherwise the loop below would
    // stop at an accidental one.
    ASSERT_EQ(reference(data, 0), data.size());
    for (size_t at = 0; at + 1 < data.size(); ++at) {
        for (const uint8_t marker : {0xD9, 0xC4, 0x01, 0xD8}) {
            Bytes b = data;
            b[at] = 0xFF;
            b[at + 1] = marker;
            // Starting at 0 and 1 shifts the alignment, and starting at the marker tests a scan
            // with no data before it. With the marker at 0, a start at 1 lies behind its 0xFF, so
            // it must not be found and the result is 100.
            for (size_t start : {size_t(0), size_t(1), at}) {
                EXPECT_EQ(entropyDataEnd(b, start), reference(b, start)) << at << " from " << start;
                EXPECT_EQ(entropyDataEnd(b, start, false), reference(b, start)) << at << " from " << start;
            }
        }
    }
    // A 0xFF in the very last byte cannot start a marker.
    Bytes last = data;
    last.back() = 0xFF;
    EXPECT_EQ(entropyDataEnd(last, 0), last.size());
    EXPECT_EQ(entropyDataEnd(last, 0, false), last.size());
}

TEST(JpegSegments, StructureErrors)
{
    // A length of 1 is invalid because the field counts its own two bytes, and a length of 5
    // promises three payload bytes where one follows. A second SOI or a stuffed zero is no valid
    // marker between segments.
    const struct {
        Bytes file;
        const char *message;
    } cases[] = {
        {{0xFF, 0xD8, 0xFF}, "Not a JPEG"},
        {{0x00, 0xD8, 0xFF, 0xD9}, "Not a JPEG"},
        {{0xFF, 0xD8, 0x00, 0x00}, "Corrupt JPEG marker"},
        {{0xFF, 0xD8, 0xFF, 0xFF}, "Truncated JPEG"},
        {{0xFF, 0xD8, 0xFF, 0xE0}, "Truncated JPEG"},
        {{0xFF, 0xD8, 0xFF, 0xE0, 0x00}, "Truncated JPEG"},
        {{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01}, "Truncated JPEG segment"},
        {{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x05, 0x00}, "Truncated JPEG segment"},
        {{0xFF, 0xD8, 0xFF, 0xD8}, "Unexpected JPEG marker"},
        {{0xFF, 0xD8, 0xFF, 0x00}, "Unexpected JPEG marker"},
    };
    for (const auto &c : cases) EXPECT_EQ(messageOf(c.file), c.message) << ::testing::PrintToString(c.file);
}

TEST(JpegHandler, ClassifiesAndDropsMetadataSegments)
{
    const Bytes icc = segment(0xE2, withPrefix(std::string_view("ICC_PROFILE\0", 12), {1, 1, 'x'}));
    // This APP14 segment records the colour transform that decoders apply, so it yields no finding
    // and must survive cleaning.
    const Bytes adobe = segment(0xEE, withPrefix("Adobe", {0, 100, 0, 0, 0, 0, 1}));
    const Bytes exif = exifSegment(tiffWith(1, "Canon"));
    const Bytes image = fakeImage();
    const Bytes file = concat({kSoi,
                               jfif(2, 1),
                               segment(0xE0, withPrefix("JFXX", {0x10})),
                               adobe,
                               icc,
                               segment(0xE2, withPrefix(std::string_view("MPF\0", 4), {1})),
                               exif,
                               segment(0xE1, withPrefix("http://ns.adobe.com/xap/1.0/", {0, '<'})),
                               segment(0xED, withPrefix("Photoshop 3.0", {0})),
                               segment(0xFE, withPrefix("  hello\x01 w\xE9rld ")),
                               segment(0xE5, {1, 2}),
                               segment(0xE1, withPrefix("Other")),
                               image,
                               kEoi,
                               {0, 0, 0}});
    const Cleaned c = clean(file);
    // Trailing data comes first although it lies last in the file; the rest follows file order.
    // Sizes cover the whole segment: the ICC one is 2 marker, 2 length, 12 prefix and 3 data
    // bytes, 19 in all. The EXIF block's bytes are counted once, on the device finding, so its
    // orientation has 0.
    EXPECT_THAT(describe(c.result.findings),
                ElementsAre("trailingData(data after end of image) 3", "thumbnail(JFIF thumbnail) 24",
                            "thumbnail(JFXX thumbnail) 9", "colorProfile(ICC profile) 19 info",
                            "thumbnail(multi-picture (MPF)) 9", "device(Make) " + std::to_string(exif.size()),
                            "orientation(Orientation 1) 0 info", "xmp(XMP) 34", "iptc(IPTC / Photoshop IRB) 18",
                            "comment(JPEG comment) 19", "container(APP5 segment) 6", "container(APP1 segment) 9"));
    // The comment loses its outer spaces and the control byte, and the single byte 0xE9 is read as
    // Latin-1 and becomes two bytes of UTF-8.
    EXPECT_THAT(c.result.findings[9].entries, ElementsAre(MetadataEntry{"Comment", "hello w\xC3\xA9rld"}));
    EXPECT_TRUE(c.result.caveats.empty());

    // The JFIF segment is kept but rewritten: its length falls from 22 to 16 and both thumbnail
    // sides become 0.
    const Bytes jfifWithoutThumbnail = {0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 2, 0, 0, 1, 0, 1, 0, 0};
    EXPECT_EQ(c.out, concat({kSoi, jfifWithoutThumbnail, adobe, image, kEoi}));

    // Inspection keeps the colour profile and reports the same findings.
    const Cleaned kept = clean(file, CleanOptions::inspection());
    EXPECT_EQ(kept.result.findings, c.result.findings);
    EXPECT_EQ(kept.out, concat({kSoi, jfifWithoutThumbnail, adobe, icc, image, kEoi}));
}

TEST(JpegHandler, KeepsOnlyAMinimalOrientationTagWhenPixelsCannotTurn)
{
    const Bytes image = fakeImage();  // no Huffman tables: the rotation declines
    const Bytes flag6 = ExifInspector::minimalJpegExifSegment(6);

    const Cleaned withJfif = clean(concat({kSoi, jfif(), exifSegment(tiffWith(6, "Sony")), image, kEoi}));
    // The replacement block goes behind the JFIF header and holds the orientation alone; the make
    // is gone. Without a JFIF header, as below, it directly follows SOI.
    EXPECT_EQ(withJfif.out, concat({kSoi, jfif(), flag6, image, kEoi}));
    EXPECT_THAT(std::vector<CleanCaveat>(withJfif.result.caveats.begin(), withJfif.result.caveats.end()),
                ElementsAre(CleanCaveat::orientationFlagKept));

    const Cleaned bare = clean(concat({kSoi, exifSegment(tiffWith(6)), image, kEoi}));
    EXPECT_EQ(bare.out, concat({kSoi, flag6, image, kEoi}));

    // Inspection keeps the flag without claiming a failed rotation.
    const Cleaned inspected = clean(concat({kSoi, exifSegment(tiffWith(6)), image, kEoi}), CleanOptions::inspection());
    EXPECT_EQ(inspected.out, concat({kSoi, flag6, image, kEoi}));
    EXPECT_TRUE(inspected.result.caveats.empty());

    // The first orientation in the file wins; orientation 1 writes nothing.
    const Cleaned twoBlocks = clean(concat({kSoi, exifSegment(tiffWith(3)), exifSegment(tiffWith(6)), image, kEoi}));
    EXPECT_EQ(twoBlocks.out, concat({kSoi, ExifInspector::minimalJpegExifSegment(3), image, kEoi}));
    const Cleaned upright = clean(concat({kSoi, jfif(), exifSegment(tiffWith(1)), image, kEoi}));
    EXPECT_EQ(upright.out, concat({kSoi, jfif(), image, kEoi}));
    EXPECT_TRUE(upright.result.caveats.empty());
}

TEST(JpegHandler, MinimalFilesAndEntropyDataPassUnchanged)
{
    const Cleaned empty = clean(concat({kSoi, kEoi}));
    EXPECT_EQ(empty.out, concat({kSoi, kEoi}));
    EXPECT_TRUE(empty.result.findings.empty());

    // The fill byte before the last restart marker lies inside the scan, so it is copied as it
    // stands, unlike fill between segments.
    const Bytes image = fakeImage({0xFF, 0x00, 0xFF, 0xD3, 0x00, 0xFF, 0xFF, 0xD7, 0x42});
    const Cleaned c = clean(concat({kSoi, image, kEoi}));
    EXPECT_EQ(c.out, concat({kSoi, image, kEoi}));

    // Damaged EXIF never fails the run and is dropped all the same.
    const Cleaned damaged = clean(concat({kSoi, exifSegment({'M', 'M', 0, 42, 0, 0, 0x10}), image, kEoi}));
    EXPECT_EQ(damaged.out, concat({kSoi, image, kEoi}));
    ASSERT_EQ(damaged.result.findings.size(), 1u);
    EXPECT_THAT(damaged.result.findings[0].entries, ElementsAre(MetadataEntry{"EXIF", "unreadable block"}));
}
