// WebP files made by cwebp, img2webp and webpmux in the simple, lossless, extended and animated
// formats, tagged by webpmux and exiftool, cleaned, then checked with exiftool and ImageMagick.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "png_media_tools.h"

using namespace blanqo;
using namespace blanqo::test;
using ::testing::Contains;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Prepares the metadata blocks and the source picture once for the whole suite, then gives each
// test its own folder with copies. Tests encode an untagged WebP, tag a copy of it, and pass both
// to cleanAndCompare, so the pixels are judged against a file that never held metadata.
class WebpCleaningWithTools : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Without these tools shared_ stays null. SetUp checks for the same two before it
        // dereferences shared_, and that order must be kept.
        if (!haveTool("convert") || !haveTool("exiftool")) return;
        shared_ = std::make_unique<TempDir>();
        // EXIF and XMP blocks taken from a tagged JPEG, and a bare ICC profile header.
        const fs::path jpg = *shared_ / "tags.jpg";
        // The results of these commands are not checked here; a failed one shows up in SetUp as a
        // missing or empty file.
        shell("convert -size 8x8 xc:gray " + quote(jpg));
        // The # after Orientation makes exiftool take 6 as the raw number and not as a
        // description.
        shell("exiftool -q -overwrite_original -Make=Canon -Artist=Alice -Orientation#=6 "
              "'-DateTimeOriginal=2023:01:02 03:04:05' -GPSLatitude=18.9 -GPSLatitudeRef=S "
              "-XMP-dc:Creator=Alice " + quote(jpg));
        shell("exiftool -b -exif " + quote(jpg) + " > " + quote(*shared_ / "block.exif"));
        shell("exiftool -b -xmp " + quote(jpg) + " > " + quote(*shared_ / "block.xmp"));
        // An ICC header is 128 bytes, followed by a 4-byte tag count, left at 0 here. The profile
        // size is big-endian in the first four bytes, so 132 goes into the byte at index 3.
        Bytes icc(132, 0);
        icc[3] = 132;
        for (auto [pos, t] : {std::pair<size_t, const char *>{12, "mntr"}, {16, "RGB "}, {20, "XYZ "}, {36, "acsp"}}) {
            // Copies exactly four characters, leaving out the terminating NUL of the literal.
            std::copy_n(t, 4, icc.begin() + ptrdiff_t(pos));
        }
        writeFileBytes(*shared_ / "block.icc", icc);
        shell("convert -seed 5 -size 32x24 plasma:fractal " + quote(*shared_ / "src.png"));
    }
    // Deletes the shared folder as soon as the suite ends, not at program exit.
    static void TearDownTestSuite() { shared_.reset(); }

    void SetUp() override
    {
        BLANQO_SKIP_WITHOUT_TOOLS("convert", "compare", "identify", "exiftool", "cwebp", "webpmux", "img2webp");
        fs::create_directories(dir_ / "out");
        for (const char *name : {"block.exif", "block.xmp", "block.icc", "src.png"}) {
            // A size of zero means that exiftool or convert produced nothing; the tests would then
            // tag files with empty blocks.
            ASSERT_TRUE(fs::file_size(*shared_ / name) > 0) << name;
            fs::copy_file(*shared_ / name, dir_ / name);
        }
    }

    // Adds the metadata blocks with webpmux (which makes the file extended).
    void tag(const fs::path &file, const std::string &what)
    {
        // The kinds are matched as substrings of what, so "exif xmp" adds two blocks, in the order
        // of this list whatever the order in the argument.
        for (const char *kind : {"icc", "exif", "xmp"}) {
            if (what.find(kind) == std::string::npos) continue;
            const fs::path block = std::string(kind) == "icc" ? icc_ : std::string(kind) == "exif" ? exif_ : xmp_;
            // The file is both input and output, so each round adds to the result of the one
            // before. A failed assertion leaves only this helper; the calling test goes on.
            ASSERT_EQ(shell("webpmux -set " + std::string(kind) + " " + quote(block) + " " + quote(file) + " -o "
                            + quote(file) + " >/dev/null 2>&1"),
                      0);
        }
    }

    CleanReport cleanAndCompare(const fs::path &file, const fs::path &untagged)
    {
        const CleanReport r = CleanPipeline().run(file, dir_ / "out");
        // EXPECT and an early return stand in for ASSERT, which cannot be used in a function that
        // returns a value. Callers still assert the status before they dereference outputPath.
        EXPECT_TRUE(r.outputPath) << r.toJson();
        if (!r.outputPath) return r;
        EXPECT_EQ(frameCount(*r.outputPath), frameCount(untagged));
        EXPECT_THAT(pixelDifferences(untagged, *r.outputPath), Each("0"));
        return r;
    }

    static std::unique_ptr<TempDir> shared_;
    TempDir dir_;
    // These initializers use dir_, so it must stay declared before them.
    fs::path exif_ = dir_ / "block.exif", xmp_ = dir_ / "block.xmp", icc_ = dir_ / "block.icc";
};

std::unique_ptr<TempDir> WebpCleaningWithTools::shared_;

}  // namespace

TEST_F(WebpCleaningWithTools, ExtendedLossyKeepsOnlyTheOrientation)
{
    const fs::path webp = dir_ / "photo.webp";
    const fs::path untagged = dir_ / "untagged.webp";
    ASSERT_EQ(shell("cwebp -quiet -q 80 " + quote(dir_ / "src.png") + " -o " + quote(untagged)), 0);
    fs::copy_file(untagged, webp);
    tag(webp, "icc exif xmp");
    // Makes exiftool rewrite the file after webpmux, so that the input has passed through both
    // tools.
    ASSERT_EQ(shell("exiftool -q -q -overwrite_original -XMP-dc:Description=Secret " + quote(webp)), 0);
    ASSERT_THAT(identifyingTags(webp), Contains(HasSubstr("GPS:GPSLatitude")));

    const CleanReport r = cleanAndCompare(webp, untagged);
    ASSERT_EQ(r.status, CleanStatus::verifiedClean) << r.toJson();
    EXPECT_THAT(identifyingTags(*r.outputPath), ElementsAre("IFD0:Orientation=6"));
    // Checks the flags in the extended header, not just the chunks: ICC and XMP must no longer be
    // announced, while EXIF is, for the orientation that was kept.
    EXPECT_EQ(capture("webpmux -info " + quote(*r.outputPath) + " | grep Features"), "Features present: EXIF metadata\n");

    int status = 0;
    const std::string out = capture(std::string(BLANQO_CLI) + " clean " + quote(webp) + " --out " + quote(dir_ / "cli") + " 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_THAT(out, HasSubstr("verifiedClean (webp)"));
}

TEST_F(WebpCleaningWithTools, LosslessWithAlphaAndSimpleFiles)
{
    const fs::path alpha = dir_ / "alpha.png";
    ASSERT_EQ(shell("convert -size 16x16 xc:none -fill '#c04080' -draw 'circle 8,8 8,3' " + quote(alpha)), 0);
    const fs::path lossless = dir_ / "lossless.webp";
    ASSERT_EQ(shell("cwebp -quiet -lossless " + quote(alpha) + " -o " + quote(lossless)), 0);
    const fs::path tagged = dir_ / "lossless-xmp.webp";
    fs::copy_file(lossless, tagged);
    // Adding XMP turns the simple lossless file into an extended one, so its header has a flag to
    // clear.
    tag(tagged, "xmp");
    const CleanReport r = cleanAndCompare(tagged, lossless);
    ASSERT_EQ(r.status, CleanStatus::verifiedClean) << r.toJson();
    EXPECT_THAT(identifyingTags(*r.outputPath), IsEmpty());
    // The block had no orientation to keep, so no EXIF is written and transparency is the only
    // feature left.
    EXPECT_EQ(capture("webpmux -info " + quote(*r.outputPath) + " | grep Features"), "Features present: transparency\n");

    // A simple file with nothing to remove comes out byte for byte.
    const CleanReport plain = cleanAndCompare(lossless, lossless);
    ASSERT_EQ(plain.status, CleanStatus::verifiedClean);
    EXPECT_TRUE(plain.findings.empty());
    EXPECT_EQ(slurp(*plain.outputPath), slurp(lossless));
}

TEST_F(WebpCleaningWithTools, AnimationKeepsEveryFrame)
{
    const fs::path second = dir_ / "second.png";
    ASSERT_EQ(shell("convert -size 32x24 xc:navy " + quote(second)), 0);
    const fs::path untagged = dir_ / "anim.webp";
    // The options apply to the pictures after them, giving one lossless and one lossy frame in the
    // same animation.
    ASSERT_EQ(shell("img2webp -loop 0 -d 120 -lossless " + quote(dir_ / "src.png") + " -lossy -q 70 " + quote(second)
                    + " -o " + quote(untagged) + " >/dev/null 2>&1"),
              0);
    const fs::path webp = dir_ / "anim-tagged.webp";
    fs::copy_file(untagged, webp);
    tag(webp, "exif xmp");
    const CleanReport r = cleanAndCompare(webp, untagged);
    ASSERT_EQ(r.status, CleanStatus::verifiedClean) << r.toJson();
    // The helper only compares the count with the untagged file; the fixed 2 makes sure that the
    // source really was animated.
    EXPECT_EQ(frameCount(*r.outputPath), 2);
    EXPECT_THAT(identifyingTags(*r.outputPath), ElementsAre("IFD0:Orientation=6"));
}
