/*
 * Builds small PNG files chunk by chunk and checks what cleaning them reports and writes. Most
 * tests go through cleanWith, which yields the findings and the output bytes together, while
 * errorOf gives the message of a failed run. Expected sizes are worked out from the PNG layout: an
 * 8-byte signature, then chunks of 12 bytes plus their data. The last test runs the same handler
 * from file to file and holds it to the in-memory result.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "features/cleaner/data/formats/exif_inspector.h"
#include "features/cleaner/data/formats/png_handler.h"
#include "png_builder.h"
#include "test_support.h"
#include "tiff_builder.h"

using namespace blanqo;
using namespace blanqo::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::string_view_literals;

namespace {

// Orientation 0 and a null make each leave their tag out, so one helper serves for Exif with a
// single tag and for Exif with neither. The tags are Make (271) and Orientation (274), added in
// the ascending order TIFF asks for within an IFD.
Bytes exifTiff(int orientation, const char *make)
{
    TiffBuilder b(false);
    const int ifd0 = b.addIfd();
    if (make) b.ascii(ifd0, 271, make);
    if (orientation) b.shorts(ifd0, 274, {uint16_t(orientation)});
    return b.build();
}

// Reads the output back through splitPngChunks, so a copy with a broken chunk structure cannot
// pass as a list of expected types.
std::vector<std::string> chunkTypes(const Bytes &png)
{
    std::vector<std::string> types;
    for (const PngChunk &c : splitPngChunks(png).chunks) types.push_back(c.type);
    return types;
}

const PngHandler kPng;

}  // namespace

TEST(PngHandler, DropsEveryMetadataChunkAndReportsIt)
{
    // Held in a variable because the device finding below must report this chunk's whole size,
    // which depends on what the TIFF builder lays out.
    const Bytes exif = pngChunk("eXIf", exifTiff(6, "Canon"));
    // The sv suffix matters: these payloads hold NUL separators, and a plain C string would end at
    // the first one. The lower-case first letter of prVt marks it as ancillary, so an unknown
    // chunk of that kind is dropped and reported instead of failing the file.
    const Bytes file = concatBytes({pngFile({
                                        pngChunk("gAMA", {0, 0, 0xB1, 0x8F}),
                                        pngChunk("tEXt", text("Software\0Editor 1.0"sv)),
                                        pngChunk("zTXt", text("Comment\0\0x\x9C"sv)),
                                        pngChunk("iTXt", text("Title\0\0\0fr\0Titre\0Plage \xC3\xA0 midi"sv)),
                                        pngChunk("iTXt", text("Author\0\1\0\0\0x\x9C"sv)),
                                        pngChunk("iTXt", text("XML:com.adobe.xmp\0\0\0\0\0<x:xmpmeta/>"sv)),
                                        pngChunk("tIME", {0x07, 0xE7, 1, 2, 3, 4, 5}),
                                        pngChunk("iCCP", text("sRGB\0\0x"sv)),
                                        pngChunk("caBX", text("jumb")),
                                        pngChunk("prVt", text("secret")),
                                        exif,
                                    }),
                                    text("tail")});
    const Cleaned c = cleanWith(kPng, file);
    // Data after IEND is listed first, then the chunks in file order. Sizes count the whole chunk:
    // "Software", a NUL and "Editor 1.0" make 19 bytes, plus 12 gives 31. The tIME bytes 0x07 0xE7
    // are the year 2023. Orientation counts 0 bytes, since the Exif chunk is already counted in
    // full under device.
    EXPECT_THAT(describeFindings(c.result.findings),
                ElementsAre("trailingData(data after IEND) 4",
                            "comment(tEXt \"Software\") 31 [Software=Editor 1.0]",
                            "comment(zTXt \"Comment\") 23 [Comment=<compressed text>]",
                            "comment(iTXt \"Title\") 42 [Title=Plage \xC3\xA0 midi]",
                            "comment(iTXt \"Author\") 25 [Author=<compressed text>]",
                            "xmp(XMP) 46 [XMP=46 B]",
                            "dateTime(tIME) 19 [tIME=2023-01-02 03:04:05]",
                            "colorProfile(ICC profile) 19 info",
                            "provenance(C2PA manifest (caBX)) 16 [C2PA manifest=16 B]",
                            "container(prVt) 18 [Chunk prVt=18 B]",
                            "device(Make) " + std::to_string(exif.size()) + " [Make=Canon]",
                            "orientation(Orientation 6) 0 info [Orientation=6 (rotated 90\xC2\xB0 clockwise)]"));
    EXPECT_TRUE(c.result.caveats.empty());

    // The copy: the kept chunks byte for byte, and a fresh 38-byte eXIf right before IDAT.
    EXPECT_THAT(chunkTypes(c.out), ElementsAre("IHDR", "gAMA", "eXIf", "IDAT", "IEND"));
    // The 38 bytes are 12 of chunk framing and a 26-byte TIFF: an 8-byte header, a 2-byte entry
    // count, one 12-byte entry and a 4-byte next-IFD offset.
    const Bytes flag = pngChunk("eXIf", ExifInspector::minimalTiff(6));
    ASSERT_EQ(flag.size(), 38u);
    const Bytes plain = pngFile({pngChunk("gAMA", {0, 0, 0xB1, 0x8F})});
    // Counts back from the end, past the 12-byte IEND and the builder's 22-byte IDAT, to the
    // offset where IDAT starts. A change to the builder's image data needs a change to the 22.
    const size_t idat = plain.size() - 12 - 22;
    Bytes expected(plain.begin(), plain.begin() + ptrdiff_t(idat));
    expected.insert(expected.end(), flag.begin(), flag.end());
    expected.insert(expected.end(), plain.begin() + ptrdiff_t(idat), plain.end());
    EXPECT_EQ(c.out, expected);
    // Cleaning the copy again finds just the rewritten flag, with 0 bytes and not sensitive, so a
    // cleaned file does not look dirty on a second pass.
    EXPECT_THAT(cleanWith(kPng, c.out).result.findings,
                ElementsAre(MetadataFinding{MetadataCategory::orientation, "Orientation 6", 0, false,
                                            {{"Orientation", "6 (rotated 90\xC2\xB0 clockwise)"}}}));

    // Inspection keeps the colour profile; analysing needs no output.
    EXPECT_THAT(chunkTypes(cleanWith(kPng, file, CleanOptions::inspection()).out),
                ElementsAre("IHDR", "gAMA", "iCCP", "eXIf", "IDAT", "IEND"));
}

TEST(PngHandler, OrientationFlagOnlyWhenTurnedAndAsked)
{
    // 0 means no orientation tag, 1 is upright and 3 is turned. IHDR, IDAT and IEND make 3 chunks,
    // and the flag for 3 makes it 4.
    for (const int orientation : {0, 1, 3}) {
        SCOPED_TRACE(orientation);
        const Bytes file = pngFile({pngChunk("eXIf", exifTiff(orientation, "Canon"))});
        const bool flag = orientation >= 2;
        EXPECT_EQ(chunkTypes(cleanWith(kPng, file).out).size(), flag ? 4u : 3u);
        // With the three options off, even the turned picture loses its flag.
        EXPECT_EQ(chunkTypes(cleanWith(kPng, file, {false, false, false}).out).size(), 3u);
    }
    // Only the first orientation met counts.
    const Bytes twice = pngFile({pngChunk("eXIf", exifTiff(8, nullptr)), pngChunk("eXIf", exifTiff(3, nullptr))});
    const Bytes out = cleanWith(kPng, twice).out;
    // The flag for 8 sits right after the signature (8 bytes) and IHDR (13 + 12 = 25 bytes), as
    // nothing else was kept before IDAT.
    EXPECT_EQ(indexOfBytes(out, pngChunk("eXIf", ExifInspector::minimalTiff(8))), 8 + 25);
}

TEST(PngHandler, AnimationChunksStayInPlace)
{
    // The 26 bytes match the length of a real fcTL, but their values are filler: this test is
    // about chunk types and places.
    const Bytes fctl = pngChunk("fcTL", Bytes(26, 1));
    const Bytes fdat = pngChunk("fdAT", {0, 0, 0, 2, 0x78});
    Bytes file = pngFile({pngChunk("acTL", {0, 0, 0, 2, 0, 0, 0, 0}), pngChunk("tEXt", text("a\0b"sv)), fctl});
    // A second frame after the first IDAT, with a text chunk between the frames.
    const Bytes tailIend(file.end() - 12, file.end());
    // IEND was saved just above because this resize cuts it off. It goes back on after the second
    // frame, otherwise that frame would count as data after IEND.
    file.resize(file.size() - 12);
    file = concatBytes({file, pngChunk("tEXt", text("k\0v"sv)), pngChunk("fcTL", Bytes(26, 2)), fdat, tailIend});
    const Cleaned c = cleanWith(kPng, file);
    EXPECT_THAT(chunkTypes(c.out), ElementsAre("IHDR", "acTL", "fcTL", "IDAT", "fcTL", "fdAT", "IEND"));
    EXPECT_EQ(c.result.findings.size(), 2u);
    // Each text chunk is 3 data bytes plus 12, so the copy is exactly 30 bytes shorter and no
    // animation chunk changed size.
    EXPECT_EQ(c.out.size(), file.size() - 2 * 15);
}

TEST(PngHandler, TextKeywordsArePrintableAndBounded)
{
    // This tEXt has no NUL, so all 90 characters are keyword and the value is empty. The tIME has
    // 3 bytes instead of 7, and the iTXt ends inside its language tag. These malformed chunks must
    // still be reported, with an empty value.
    std::string longKey(90, 'k');
    longKey[3] = '\x01';
    const Bytes file = pngFile({pngChunk("tEXt", text(longKey)), pngChunk("tIME", {7, 0xE7, 1}),
                                pngChunk("iTXt", text("Key\0\0\0en"sv))});
    const auto findings = cleanWith(kPng, file).result.findings;
    ASSERT_EQ(findings.size(), 3u);
    // The control byte shows as a question mark and the keyword stops at 80 characters: 3 + 1 +
    // 76.
    const std::string shown = "kkk?" + std::string(76, 'k');
    EXPECT_EQ(findings[0].label, "tEXt \"" + shown + "\"");
    EXPECT_EQ(findings[0].entries, (std::vector<MetadataEntry>{{shown, ""}}));
    EXPECT_EQ(findings[1].entries, (std::vector<MetadataEntry>{{"tIME", ""}}));
    EXPECT_EQ(findings[2].entries, (std::vector<MetadataEntry>{{"Key", ""}}));
}

TEST(PngHandler, DamagedFilesFailWithTheirMessage)
{
    const Bytes good = pngFile({});
    Bytes huge = good;
    // With no extra chunks, IDAT starts at 8 + 25 = 33. A length of 0xFFFFFFFF plus 12 would wrap
    // to 11 in 32-bit arithmetic and look like a tiny chunk, so this case guards the size check.
    huge[33] = huge[34] = huge[35] = huge[36] = 0xFF;  // the IDAT length
    // The cuts tell two errors apart. Losing 20 bytes removes IEND and 8 bytes of IDAT, so a
    // started chunk runs past the end. Losing 1 byte leaves 11 bytes of IEND, fewer than the
    // smallest chunk of 12, which counts as a missing IEND. XYZW begins with an upper-case letter,
    // which marks it critical, so it cannot simply be dropped.
    const struct {
        const char *name;
        Bytes file;
        const char *error;
    } cases[] = {
        {"empty", {}, "Not a PNG"},
        {"signature only half", Bytes(good.begin(), good.begin() + 6), "Not a PNG"},
        {"wrong signature", concatBytes({text("\x89PNG\r\n\x1a\x0b"sv), Bytes(good.begin() + 8, good.end())}), "Not a PNG"},
        {"cut in IDAT", Bytes(good.begin(), good.end() - 20), "Truncated PNG chunk"},
        {"length past 4 GiB", huge, "Truncated PNG chunk"},
        {"no IEND", Bytes(good.begin(), good.end() - 12), "PNG has no IEND chunk"},
        {"no IEND, a few bytes left", Bytes(good.begin(), good.end() - 1), "PNG has no IEND chunk"},
        {"signature alone", kPngSignature, "PNG has no IEND chunk"},
        {"unknown critical chunk", pngFile({pngChunk("XYZW", {1})}), "Unknown critical PNG chunk XYZW"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf(kPng, c.file), c.error);
    }
    EXPECT_THAT(cleanWith(kPng, good).result.findings, IsEmpty());
    // A file with nothing to remove comes out byte for byte the same.
    EXPECT_EQ(cleanWith(kPng, good).out, good);
}

// Cleaning a file copies the kept chunks file to file; the result must equal the in-memory one.
TEST(PngHandler, FileCleaningWritesWhatMemoryCleaningDoes)
{
    const Bytes turned = pngChunk("eXIf", exifTiff(6, "Canon"));
    // Kept and dropped chunks alternate here, so the file copy has to be made of several separate
    // runs with the new orientation flag between them.
    const Bytes meta = pngFile({pngChunk("gAMA", {0, 0, 0xB1, 0x8F}), pngChunk("tEXt", text("k\0v"sv)), turned,
                                pngChunk("iCCP", text("sRGB\0\0x"sv)), pngChunk("tIME", {0x07, 0xE7, 1, 2, 3, 4, 5}),
                                pngChunk("iTXt", text("Title\0\0\0fr\0Titre\0Plage"sv))});
    const Bytes good = pngFile({});
    const struct {
        const char *name;
        Bytes file;
    } cases[] = {
        {"clean", good},
        {"metadata between kept runs, then data after IEND", concatBytes({meta, text("tail")})},
        {"cut in IDAT", Bytes(good.begin(), good.end() - 20)},
        {"no IEND", Bytes(good.begin(), good.end() - 12)},
        {"not a PNG", text("GIF89a and more")},
        {"unknown critical chunk", pngFile({pngChunk("XYZW", {1})})},
    };
    TempDir dir;
    for (const auto &c : cases) {
        for (const CleanOptions options : {CleanOptions::cleaning(), CleanOptions::inspection(), CleanOptions{}}) {
            SCOPED_TRACE(c.name);
            writeFileBytes(dir / "in.png", c.file);
            // The in-memory outcome is taken first, and both branches below compare against it.
            const std::string error = errorOf(kPng, c.file);
            try {
                const HandlerResult r = kPng.sanitize(dir / "in.png", dir / "out.png", options);
                const Cleaned expected = cleanWith(kPng, c.file, options);
                EXPECT_EQ(r.findings, expected.result.findings);
                EXPECT_EQ(readFileBytes(dir / "out.png"), expected.out);
                // Reached when cleaning the file threw nothing, so the in-memory run must have had
                // no error either.
                EXPECT_EQ(error, "no error");
            } catch (const FormatError &e) {
                EXPECT_EQ(e.what(), error);
            }
        }
    }
}
