/*
 * Checks how WebpHandler rewrites the chunk list of a WebP, using files put together from raw
 * chunks. The helpers wrap chunks in a RIFF header with a correct size, so the expected output can
 * be written the same way and compared byte for byte. Image data is mere filler, because the tests
 * look at chunks, flags and sizes and decode no picture. Damaged input is made by altering single
 * bytes of a correct file.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "features/cleaner/data/formats/exif_inspector.h"
#include "features/cleaner/data/formats/webp_handler.h"
#include "png_builder.h"
#include "riff_builder.h"
#include "tiff_builder.h"

using namespace blanqo;
using namespace blanqo::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::string_view_literals;

namespace {

// The RIFF size counts "WEBP" and the chunks but not the 8 bytes before them: one 20-byte chunk
// gives size 24 and a file of 32 bytes.
Bytes webp(std::initializer_list<Bytes> chunks)
{
    Bytes body = text("WEBP");
    for (const Bytes &c : chunks) body.insert(body.end(), c.begin(), c.end());
    return concatBytes({text("RIFF"), le32(uint32_t(body.size())), body});
}

// The payload is the flags, three reserved bytes, then width and height less one in 24 bits each,
// so this canvas is 2x2. The flag bits used here are 0x20 ICC, 0x10 alpha, 0x08 EXIF, 0x04 XMP and
// 0x02 animation.
Bytes vp8x(uint8_t flags) { return riffChunk("VP8X", {flags, 0, 0, 0, 1, 0, 0, 1, 0, 0}); }
// An odd length of 11, so the chunk carries a pad byte: 8 + 11 + 1 = 20.
const Bytes kVp8 = riffChunk("VP8 ", Bytes(11, 0x9D));
const Bytes kAlpha = riffChunk("ALPH", Bytes(4, 1));

// EXIF data may begin with "Exif" and two NULs or directly with the TIFF header; the tests use
// both forms.
Bytes exifData(int orientation, bool withPrefix)
{
    TiffBuilder b(true);
    const int ifd0 = b.addIfd();
    b.ascii(ifd0, 271, "Canon");
    b.shorts(ifd0, 274, {uint16_t(orientation)});
    return withPrefix ? concatBytes({text("Exif\0\0"sv), b.build()}) : b.build();
}

const WebpHandler kWebp;

}  // namespace

TEST(WebpHandler, ExtendedFileLosesItsMetadataAndFlags)
{
    const Bytes icc = riffChunk("ICCP", Bytes(31, 3));
    const Bytes exif = riffChunk("EXIF", exifData(6, true));
    const Bytes xmp = riffChunk("XMP ", text("<x:xmpmeta/>"));
    // ICC, alpha, EXIF and XMP flags set, as the muxer writes them.
    const Bytes file = concatBytes({webp({vp8x(0x3C), icc, kAlpha, kVp8, exif, xmp, riffChunk("META", {1, 2})}), text("xy")});
    const Cleaned c = cleanWith(kWebp, file);
    // The sizes are those of whole chunks, with header and padding: the profile is 8 + 31 + 1 = 40
    // and the XMP 8 + 12 = 20.
    EXPECT_THAT(describeFindings(c.result.findings),
                ElementsAre("trailingData(data after RIFF) 2", "colorProfile(ICC profile) 40 info",
                            "device(Make) " + std::to_string(exif.size()) + " [Make=Canon]",
                            "orientation(Orientation 6) 0 info [Orientation=6 (rotated 90\xC2\xB0 clockwise)]",
                            "xmp(XMP) 20", "container(META) 10"));
    EXPECT_TRUE(c.result.caveats.empty());
    // Alpha stays, the orientation is announced, ICC and XMP are gone; the new EXIF comes last.
    const Bytes flag = concatBytes({text("EXIF"), le32(26), ExifInspector::minimalTiff(6)});
    EXPECT_EQ(c.out, webp({vp8x(0x18), kAlpha, kVp8, flag}));
    EXPECT_EQ(u32le(c.out, 4) + 8, c.out.size());
    // Analysing the copy finds only the orientation; without the flag the EXIF flag is cleared too.
    EXPECT_EQ(cleanWith(kWebp, c.out).result.findings.size(), 1u);
    EXPECT_EQ(cleanWith(kWebp, file, {false, false, false}).out, webp({vp8x(0x10), kAlpha, kVp8}));
    // Inspection keeps the profile and its flag, 0x20 + 0x10 + 0x08 = 0x38, but XMP and META are
    // dropped all the same.
    EXPECT_EQ(cleanWith(kWebp, file, CleanOptions::inspection()).out, webp({vp8x(0x38), icc, kAlpha, kVp8, flag}));
}

TEST(WebpHandler, SimpleFormatsGetNoOrientation)
{
    const Bytes vp8l = riffChunk("VP8L", Bytes(9, 0x2F));
    for (const Bytes &image : {kVp8, vp8l}) {
        const Cleaned c = cleanWith(kWebp, webp({image, riffChunk("EXIF", exifData(6, false))}));
        // A simple file has no VP8X header in which to announce EXIF, so the orientation is
        // dropped and the image chunk stands alone.
        EXPECT_EQ(c.out, webp({image}));
        EXPECT_EQ(c.result.findings.size(), 2u);
    }
    // An animation keeps its frames; orientation 1 writes nothing.
    const Bytes anim = riffChunk("ANIM", Bytes(6, 0));
    const Bytes frame = riffChunk("ANMF", concatBytes({Bytes(16, 0), kVp8}));
    EXPECT_EQ(cleanWith(kWebp, webp({vp8x(0x0A), anim, frame, frame, riffChunk("EXIF", exifData(1, true))})).out,
              webp({vp8x(0x02), anim, frame, frame}));
}

TEST(WebpHandler, OddLastChunkWithoutPadByteIsPadded)
{
    Bytes file = webp({kVp8});
    file.pop_back();
    // The RIFF size falls from 24 to 23 with the pad byte, so the header still agrees with the
    // file.
    file[4] = uint8_t(file[4] - 1);
    EXPECT_EQ(cleanWith(kWebp, file).out, webp({kVp8}));
}

TEST(WebpHandler, DamagedFilesFailWithTheirMessage)
{
    Bytes longer = webp({kVp8});
    longer[4] += 40;  // the RIFF size claims more than the file holds; chunks are read to the file end
    Bytes overrun = webp({kVp8});
    // Bytes 16 to 19 hold the chunk size, which becomes 0xFF0000FF here.
    overrun[16] = 0xFF;
    overrun[19] = 0xFF;
    Bytes pastRiff = webp({riffChunk("VP8 ", Bytes(4, 0))});
    // The RIFF now ends at byte 22 and its chunk at 24. All the bytes are in the file, yet the
    // chunk must not reach past the RIFF end.
    pastRiff[4] = uint8_t(pastRiff[4] - 2);
    const struct {
        const char *name;
        Bytes file;
        const char *error;
    } cases[] = {
        {"short", text("RIFF\4\0\0\0WEB"sv), "Not a WebP"},
        {"avi", text("RIFF\4\0\0\0AVI "sv), "Not a WebP"},
        {"chunk past the file", Bytes(longer.begin(), longer.end() - 2), "Truncated WebP"},
        {"size near 4 GiB", overrun, "Truncated WebP"},
        {"chunk past the RIFF end", pastRiff, "Truncated WebP"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf(kWebp, c.file), c.error);
    }
    // Uncut, the same file is accepted, and the output gets a correct size. The failing case lacks
    // two bytes, the pad and one of data; a missing pad byte alone is tolerated.
    EXPECT_THAT(cleanWith(kWebp, longer).result.findings, IsEmpty());
    EXPECT_EQ(cleanWith(kWebp, longer).out, webp({kVp8}));
}
