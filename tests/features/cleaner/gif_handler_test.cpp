/*
 * Assembles GIF files from byte constants and checks which blocks GifHandler keeps, what it
 * reports for the dropped ones and which error damaged input gives. subBlocks splits data as the
 * format demands, and extension and application put the block headers in front. Tests join these
 * pieces, run them through cleanWith or errorOf and compare the output byte for byte. The data of
 * kImage holds a 0x3B, the trailer's byte value, so image data has to be skipped by its lengths
 * and not searched for the trailer.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "features/cleaner/data/formats/gif_handler.h"
#include "png_builder.h"

using namespace blanqo;
using namespace blanqo::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::string_view_literals;

namespace {

// Header and screen descriptor of a 2x2 GIF89a with a 2-colour global table.
const Bytes kHead = concatBytes({text("GIF89a"), {2, 0, 2, 0, 0x80, 0, 0}, {0, 0, 0, 255, 255, 255}});
// An image descriptor with a 2-colour local table and two data sub-blocks.
const Bytes kImage = {0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0x80, 1, 2, 3, 4, 5, 6, 2, 2, 0x44, 0x01, 1, 0x3B, 0};
// A graphic control extension with a delay of 10 hundredths of a second.
const Bytes kControl = {0x21, 0xF9, 4, 0, 10, 0, 0, 0};
// The sub-block of 3 bytes holds a 1 and a 16-bit loop count, here 0 for endless.
const Bytes kLoop = concatBytes({{0x21, 0xFF, 11}, text("NETSCAPE2.0"), {3, 1, 0, 0, 0}});

// A length byte holds at most 255, so longer data is split and a zero length ends the chain. 1000
// bytes become blocks of 255, 255, 255 and 235; empty data gives the terminator alone.
Bytes subBlocks(const Bytes &data)
{
    Bytes out;
    for (size_t i = 0; i < data.size(); i += 255) {
        const size_t n = std::min<size_t>(255, data.size() - i);
        out.push_back(uint8_t(n));
        out.insert(out.end(), data.begin() + ptrdiff_t(i), data.begin() + ptrdiff_t(i + n));
    }
    out.push_back(0);
    return out;
}

Bytes extension(uint8_t label, const Bytes &data) { return concatBytes({{0x21, label}, subBlocks(data)}); }

// The length byte is fixed at 11, so id must have exactly 11 characters.
Bytes application(std::string_view id, const Bytes &data)
{
    return concatBytes({{0x21, 0xFF, 11}, text(id), subBlocks(data)});
}

const GifHandler kGif;

}  // namespace

TEST(GifHandler, KeepsFramesAndLoopingDropsTheRest)
{
    const Bytes comment = extension(0xFE, text("shot\x01 at home"));
    const Bytes xmp = application("XMP DataXMP", text("<x:xmpmeta/>"));
    const Bytes other = application("ICCRGBG1012", Bytes(20, 7));
    const Bytes plain = extension(0x01, Bytes(13, 1));
    const Bytes unknown = extension(0x77, {1});
    const Bytes file = concatBytes({kHead, kLoop, comment, kControl, kImage, xmp, kControl, kImage, other, plain, unknown,
                                    {0x3B}, text("hidden")});
    const Cleaned c = cleanWith(kGif, file);
    // The counts cover whole blocks. The comment has 13 bytes of text plus 0x21, the label, one
    // length byte and the terminator, 17 in all; its control character is left out of the shown
    // value. The trailing data is counted without the trailer.
    EXPECT_THAT(describeFindings(c.result.findings),
                ElementsAre("comment(GIF comment) 17 [Comment=shot at home]",
                            "xmp(XMP) 28 [XMP=28 B]",
                            "container(application extension) 36 [application extension=36 B]",
                            "comment(plain-text extension) 17 [plain-text extension=17 B]",
                            "container(unknown extension) 5 [unknown extension=5 B]",
                            "trailingData(data after trailer) 6"));
    EXPECT_EQ(c.out, concatBytes({kHead, kLoop, kControl, kImage, kControl, kImage, {0x3B}}));
    // Cleaning the output again finds nothing, so a cleaned file is stable.
    EXPECT_THAT(cleanWith(kGif, c.out).result.findings, IsEmpty());
}

TEST(GifHandler, CommentsAreReadUpToAboutFourHundredBytes)
{
    const Bytes file = concatBytes({kHead, extension(0xFE, Bytes(1000, 'a')), kImage, {0x3B}});
    const auto findings = cleanWith(kGif, file).result.findings;
    ASSERT_EQ(findings.size(), 1u);
    // 1000 bytes of text, four length bytes, then 0x21, the label and the terminator.
    EXPECT_EQ(findings[0].byteCount, 1000 + 4 + 3);
    // Whole sub-blocks are read until more than 399 bytes are in: two blocks of 255.
    const std::string value = findings[0].entries.at(0).value;
    EXPECT_EQ(value, std::string(160, 'a') + "\xE2\x80\xA6");
}

TEST(GifHandler, TrailerIsAlwaysWritten)
{
    // The flags byte is 0, so no colour table follows and the file ends right after its screen
    // descriptor. Ending between blocks is accepted, unlike ending inside one.
    const Bytes gif87 = concatBytes({text("GIF87a"), {1, 0, 1, 0, 0, 0, 0}});
    EXPECT_EQ(cleanWith(kGif, gif87).out, concatBytes({gif87, {0x3B}}));
    const Bytes open = concatBytes({kHead, kControl, kImage});
    EXPECT_EQ(cleanWith(kGif, open).out, concatBytes({open, {0x3B}}));
}

TEST(GifHandler, DamagedFilesFailWithTheirMessage)
{
    // The cut positions count from the layout of kImage: 9 of the 10 descriptor bytes, 4 of the 6
    // colour table bytes, 1 of the 2 bytes in the first sub-block, and a second sub-block whose
    // length byte has no data behind it. The application block announces an id of 3 bytes where 11
    // are needed.
    const struct {
        const char *name;
        Bytes file;
        const char *error;
    } cases[] = {
        {"short", text("GIF89a"), "Not a GIF"},
        {"other version", concatBytes({text("GIF88a"), Bytes(7, 0)}), "Not a GIF"},
        {"colour table cut", Bytes(kHead.begin(), kHead.end() - 1), "Truncated GIF"},
        {"image descriptor cut", concatBytes({kHead, Bytes(kImage.begin(), kImage.begin() + 9)}), "Truncated GIF"},
        {"local table cut", concatBytes({kHead, Bytes(kImage.begin(), kImage.begin() + 14)}), "Truncated GIF"},
        {"sub-block cut", concatBytes({kHead, Bytes(kImage.begin(), kImage.end() - 4)}), "Truncated GIF"},
        {"no block terminator", concatBytes({kHead, Bytes(kImage.begin(), kImage.end() - 2)}), "Truncated GIF"},
        {"lone extension byte", concatBytes({kHead, {0x21}}), "Truncated GIF"},
        {"application id cut", concatBytes({kHead, {0x21, 0xFF, 3, 'N', 'E', 'T', 0}}), "Truncated GIF"},
        {"unknown block", concatBytes({kHead, {0x2D}}), "Corrupt GIF block"},
    };
    for (const auto &c : cases) {
        // Names the case in a failure message, since the loop shares one assertion.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf(kGif, c.file), c.error);
    }
}
