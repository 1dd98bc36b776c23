/*
 * Checks lossless JPEG rotation against jpegtran, which acts as the reference for both the pixels
 * and the decision to refuse. The suite setup makes one photo for each kind of sampling in a
 * shared directory. rotateWhole() splits a file, rotates its segments and restores the outer
 * markers, so that the result can be decoded or split again. The later tests look at single header
 * fields and at input that has to be declined.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

#include "features/cleaner/data/formats/jpeg_rotation.h"
#include "features/cleaner/data/formats/jpeg_segments.h"
#include "test_support.h"

using namespace blanqo;
using namespace blanqo::test;

namespace {

// Maps an EXIF orientation to the operation that makes the picture upright. The values 2 to 7 are
// spelled out and anything else means 8, so callers must stay within 2 to 8.
const char *jpegtranOperation(int orientation)
{
    switch (orientation) {
    case 2: return "-flip horizontal";
    case 3: return "-rotate 180";
    case 4: return "-flip vertical";
    case 5: return "-transpose";
    case 6: return "-rotate 90";
    case 7: return "-transverse";
    default: return "-rotate 270";
    }
}

std::optional<Bytes> rotateWhole(const Bytes &file, int orientation)
{
    const JpegLayout layout = splitJpegSegments(file);
    // The rotated body comes without SOI and EOI, which are added around it here. An empty result
    // means that the rotation declined, and it is passed on unchanged.
    auto body = rotateJpegLossless(file, layout.segments, orientation);
    if (!body) return std::nullopt;
    Bytes out = {0xFF, 0xD8};
    out.insert(out.end(), body->begin(), body->end());
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

struct Sample {
    const char *name;
    int width;
    int height;
    const char *cjpegOptions;
};

// Except for the ragged one, the sides are whole multiples of the coded unit: 16x16 for 2x2
// sampling, 16x8 for 2x1 and 8x8 for 1x1 and grayscale. "2B" sets a restart after every two units,
// and quality 1 forces quantization values too large for 8 bits.
const Sample kSamples[] = {
    {"yuv420", 64, 48, "-sample 2x2"},
    {"yuv444", 40, 24, "-sample 1x1"},
    {"yuv422", 48, 32, "-sample 2x1"},
    {"gray", 40, 24, "-grayscale"},
    {"restarts", 64, 48, "-sample 2x2 -restart 2B"},
    {"wide16bitTables", 64, 48, "-sample 2x2 -quality 1"},
    {"ragged", 70, 50, "-sample 2x2"},
};

class JpegRotation : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Without the tools every test reports them missing; nothing to prepare.
        if (!haveTool("convert") || !haveTool("cjpeg")) return;
        dir_ = std::make_unique<TempDir>();
        for (const Sample &s : kSamples) makeJpeg(dir_->path(), s.name, s.width, s.height, s.cjpegOptions);
    }
    static void TearDownTestSuite() { dir_.reset(); }

    static fs::path sample(const std::string &name) { return dir_->path() / (name + ".jpg"); }

    static std::unique_ptr<TempDir> dir_;
};

std::unique_ptr<TempDir> JpegRotation::dir_;

}  // namespace

// Every orientation of every kind of sampling against jpegtran -perfect: where jpegtran turns the
// image exactly ours must decode to the same pixels, and where it refuses ours must decline.
TEST_F(JpegRotation, MatchesJpegtranPerfectForEveryOrientation)
{
    BLANQO_REQUIRE_TOOLS("convert", "cjpeg", "djpeg", "jpegtran");
    int rotated = 0, declined = 0;
    for (const Sample &s : kSamples) {
        const fs::path input = sample(s.name);
        const Bytes file = slurp(input);
        for (int orientation = 2; orientation <= 8; ++orientation) {
            SCOPED_TRACE(std::string(s.name) + " orientation " + std::to_string(orientation));
            const fs::path reference = dir_->path() / (std::string(s.name) + "-ref" + std::to_string(orientation) + ".jpg");
            // With -perfect a refusal shows as a non-zero exit status. Refusals are expected here,
            // so their messages are discarded.
            const bool perfect = shell("jpegtran -perfect " + std::string(jpegtranOperation(orientation)) + " -outfile "
                                       + quote(reference) + " " + quote(input) + " 2>/dev/null")
                                 == 0;
            const std::optional<Bytes> ours = rotateWhole(file, orientation);
            ASSERT_EQ(ours.has_value(), perfect);
            if (!ours) {
                ++declined;
                continue;
            }
            ++rotated;
            const fs::path mine = dir_->path() / (std::string(s.name) + "-ours" + std::to_string(orientation) + ".jpg");
            writeFileBytes(mine, *ours);
            const std::string pixels = decodePixels(mine);
            // decodePixels() reports a failure as text, so two failed decodes would otherwise
            // compare as equal.
            ASSERT_NE(pixels, "djpeg failed");
            ASSERT_EQ(pixels, decodePixels(reference));
            // Restart intervals are decoded across and not written again.
            const JpegLayout layout = splitJpegSegments(*ours);
            for (const auto &seg : layout.segments) EXPECT_FALSE(seg.marker == 0xDD || (seg.marker >= 0xD0 && seg.marker <= 0xD7));
        }
    }
    // Six samples turn in the seven orientations from 2 to 8, which gives 42, plus one for the
    // ragged image. At 70x50 it has partial units on the right and bottom, and only a
    // transposition leaves them on those sides.
    EXPECT_EQ(rotated, 6 * 7 + 1);  // the ragged image only transposes
    EXPECT_EQ(declined, 6);
}

TEST_F(JpegRotation, TurnsTheFrameAndTransposesSixteenBitTables)
{
    BLANQO_REQUIRE_TOOLS("convert", "cjpeg");
    const Bytes file = slurp(sample("wide16bitTables"));
    const std::optional<Bytes> out = rotateWhole(file, 6);
    ASSERT_TRUE(out);
    const JpegLayout in = splitJpegSegments(file), turned = splitJpegSegments(*out);
    // Returns the first segment with the marker, or nothing if there is none. The marker bytes are
    // included, so the offsets below count from its 0xFF.
    const auto find = [](const Bytes &b, const JpegLayout &l, int marker) {
        for (const auto &s : l.segments) {
            if (s.marker == marker) return Bytes(b.begin() + s.start, b.begin() + s.end);
        }
        return Bytes();
    };
    const Bytes sofIn = find(file, in, 0xC1), sofOut = find(*out, turned, 0xC1);
    // The length field covers 8 fixed bytes and 3 for each of three components, and the marker
    // adds 2: 19 bytes. The marker is 0xC1 because baseline frames may not use 16-bit tables.
    ASSERT_EQ(sofIn.size(), 8u + 3 * 3 + 2);
    ASSERT_EQ(sofOut.size(), sofIn.size());
    EXPECT_EQ(u16be(sofOut, 5), 64);  // height was the width
    EXPECT_EQ(u16be(sofOut, 7), 48);
    EXPECT_EQ(sofOut[11], 0x22);      // 2x2 luma stays 2x2
    EXPECT_EQ(sofOut[14], 0x11);

    const Bytes dqtIn = find(file, in, 0xDB), dqtOut = find(*out, turned, 0xDB);
    ASSERT_EQ(dqtIn[4] >> 4, 1) << "cjpeg -quality 1 writes 16-bit tables";
    // Zig-zag positions 1 and 2 are the natural positions (0,1) and (1,0): transposing swaps them.
    EXPECT_EQ(u16be(dqtOut, 5), u16be(dqtIn, 5));
    EXPECT_EQ(u16be(dqtOut, 7), u16be(dqtIn, 9));
    EXPECT_EQ(u16be(dqtOut, 9), u16be(dqtIn, 7));
}

TEST_F(JpegRotation, DeclinesWhatItCannotTurnExactly)
{
    BLANQO_REQUIRE_TOOLS("convert", "cjpeg");
    const fs::path progressive = makeJpeg(dir_->path(), "progressive", 64, 48, "-progressive");
    const fs::path arithmetic = makeJpeg(dir_->path(), "arithmetic", 64, 48, "-arithmetic");
    EXPECT_FALSE(rotateWhole(slurp(progressive), 6));
    EXPECT_FALSE(rotateWhole(slurp(arithmetic), 6));

    const Bytes file = slurp(sample("yuv420"));
    EXPECT_TRUE(rotateWhole(file, 6));
    // Orientation 1 leaves nothing to turn and 9 is outside the EXIF range; both decline although
    // the file itself can be turned.
    EXPECT_FALSE(rotateWhole(file, 1));
    EXPECT_FALSE(rotateWhole(file, 9));

    const JpegLayout layout = splitJpegSegments(file);
    const JpegSegment *sos = nullptr, *dht = nullptr;
    for (const auto &s : layout.segments) {
        if (s.marker == 0xDA) sos = &s;
        // Keeps the first Huffman table segment. Both pointers refer into layout, which must
        // therefore stay alive and unchanged.
        if (s.marker == 0xC4 && !dht) dht = &s;
    }
    ASSERT_TRUE(sos && dht);
    // Keeps the file through the end of its scan data, repeats the given byte range there and
    // closes with EOI. The result splits cleanly, so what has to be declined is the order of its
    // segments.
    const auto spliceBeforeEoi = [&](size_t from, size_t to) {
        Bytes out(file.begin(), file.begin() + sos->end);
        out.insert(out.end(), file.begin() + from, file.begin() + to);
        out.insert(out.end(), {0xFF, 0xD9});
        return out;
    };
    EXPECT_FALSE(rotateWhole(spliceBeforeEoi(sos->start, sos->end), 6)) << "second scan";
    EXPECT_FALSE(rotateWhole(spliceBeforeEoi(dht->start, dht->end), 6)) << "table after the scan";

    // Entropy data that ends before the last MCU.
    const size_t dataStart = sos->start + 2 + u16be(file, sos->start + 2);
    Bytes truncated(file.begin(), file.begin() + dataStart + (sos->end - dataStart) / 2);
    truncated.insert(truncated.end(), {0xFF, 0xD9});
    EXPECT_FALSE(rotateWhole(truncated, 6));
    // Here the scan has no data at all and no EOI follows.
    Bytes cutAfterHeader(file.begin(), file.begin() + dataStart);
    EXPECT_FALSE(rotateWhole(cutAfterHeader, 3));
}
