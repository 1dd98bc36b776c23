// PNG and APNG files made and tagged by real tools, cleaned, then checked with exiftool,
// ImageMagick and ffmpeg.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "png_media_tools.h"

using namespace blanqo;
using namespace blanqo::test;
using ::testing::ElementsAre;
using ::testing::Contains;
using ::testing::Each;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Both tagging tests append more options or a quoted path straight after this string, so the
// trailing space has to stay. The single quotes keep values with spaces together as one shell
// argument.
const std::string kTags =
    "-Make=Canon '-Model=EOS R5' -Software=Editor -Artist=Alice '-DateTimeOriginal=2023:01:02 03:04:05' "
    "-GPSLatitude=18.9 -GPSLatitudeRef=S -GPSLongitude=47.5 -GPSLongitudeRef=E -XMP-dc:Creator=Alice "
    "'-PNG:Comment=shot at home' -PNG:Title=Holiday ";

// A 132-byte ICC profile header without tags: enough for every reader to see a profile.
void writeIccProfile(const fs::path &path)
{
    // 132 is the fixed 128-byte header plus a four-byte tag count, which stays zero. The size
    // field is big-endian, so the file starts 00 00 00 84.
    Bytes icc(132, 0);
    const Bytes size = be32(132);
    std::copy(size.begin(), size.end(), icc.begin());
    // Each signature is exactly four characters; copy_n takes those and leaves out the terminating
    // null. "acsp" at offset 36 is the mark that identifies an ICC profile.
    for (auto [pos, text] : {std::pair<size_t, const char *>{12, "mntr"}, {16, "RGB "}, {20, "XYZ "}, {36, "acsp"}}) {
        std::copy_n(text, 4, icc.begin() + ptrdiff_t(pos));
    }
    icc[8] = 0x02;
    icc[9] = 0x10;
    writeFileBytes(path, icc);
}

class PngCleaningWithTools : public ::testing::Test {
protected:
    // ffmpeg is not listed because only the animation test needs it, and that test checks for it
    // itself.
    void SetUp() override { BLANQO_SKIP_WITHOUT_TOOLS("convert", "compare", "identify", "exiftool"); }

    CleanReport clean(const fs::path &file) { return CleanPipeline().run(file, dir_ / "out"); }

    TempDir dir_;
};

}  // namespace

TEST_F(PngCleaningWithTools, TaggedPhotoKeepsPixelsAndOnlyItsOrientation)
{
    const fs::path png = dir_ / "photo.png";
    const fs::path icc = dir_ / "p.icc";
    fs::create_directories(dir_ / "out");
    writeIccProfile(icc);
    // ImageMagick writes its own dates as text chunks and a tIME chunk.
    ASSERT_EQ(shell("convert -seed 4 -size 40x30 plasma:fractal -depth 8 -define png:include-chunk=tIME,date "
                    + quote(png)),
              0);
    // The # makes exiftool take 6 as the raw orientation value. The profile argument is quoted
    // because the shell would otherwise treat its < as a redirection.
    ASSERT_EQ(shell("exiftool -q -overwrite_original " + kTags + "-Orientation#=6 " + quote("-ICC_Profile<=" + icc.string())
                    + " " + quote(png)),
              0);
    // Copied after tagging but before cleaning, so it can serve both the pixel comparison and the
    // check that the source bytes did not change.
    const fs::path original = dir_ / "original.png";
    fs::copy_file(png, original);
    ASSERT_THAT(identifyingTags(png), Contains(HasSubstr("GPS:GPSLatitude")));

    const CleanReport r = clean(png);
    ASSERT_EQ(r.status, CleanStatus::verifiedClean) << r.toJson();
    EXPECT_TRUE(r.caveats.empty());
    // The set folds repeated categories together, so this checks which kinds were reported, not
    // how many findings there were. Orientation is among them even though its value is still in
    // the output.
    std::set<MetadataCategory> removed;
    for (const auto &f : r.findings) removed.insert(f.category);
    EXPECT_EQ(removed, (std::set<MetadataCategory>{MetadataCategory::gps, MetadataCategory::device, MetadataCategory::dateTime,
                                                   MetadataCategory::exif, MetadataCategory::xmp, MetadataCategory::comment,
                                                   MetadataCategory::colorProfile, MetadataCategory::orientation}));
    ASSERT_TRUE(r.outputPath);
    EXPECT_THAT(identifyingTags(*r.outputPath), ElementsAre("IFD0:Orientation=6"));
    EXPECT_THAT(pixelDifferences(original, *r.outputPath), ElementsAre("0"));
    // The source file is untouched.
    EXPECT_EQ(slurp(png), slurp(original));

    // The command cleans it too.
    int status = 0;
    const std::string out = capture(std::string(BLANQO_CLI) + " clean " + quote(png) + " --out " + quote(dir_ / "cli") + " 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_THAT(out, HasSubstr("verifiedClean (png)"));
}

TEST_F(PngCleaningWithTools, AnimatedPngKeepsEveryFrame)
{
    BLANQO_SKIP_WITHOUT_TOOLS("ffmpeg");
    const fs::path apng = dir_ / "anim.png";
    fs::create_directories(dir_ / "out");
    ASSERT_EQ(shell("ffmpeg -v error -f lavfi -i testsrc=size=32x24:rate=4 -frames:v 4 -plays 0 -f apng " + quote(apng)), 0);
    // ffmpeg reads the animation before it is tagged (text chunks between its frames stop it).
    const std::string frames = decodedFrameHashes(apng);
    // Four lines means one hash per frame. Without this, two empty decodes would compare equal at
    // the end.
    ASSERT_EQ(std::count(frames.begin(), frames.end(), '\n'), 4);
    ASSERT_EQ(shell("exiftool -q -overwrite_original " + kTags + quote(apng)), 0);

    const CleanReport r = clean(apng);
    ASSERT_EQ(r.status, CleanStatus::verifiedClean) << r.toJson();
    ASSERT_TRUE(r.outputPath);
    EXPECT_THAT(identifyingTags(*r.outputPath), IsEmpty());
    // -s3 prints the bare value without a tag name, so the whole output is the number and a
    // newline.
    EXPECT_EQ(capture("exiftool -s3 -AnimationFrames " + quote(*r.outputPath)), "4\n");
    EXPECT_EQ(decodedFrameHashes(*r.outputPath), frames);
}

TEST_F(PngCleaningWithTools, DamagedPngFailsAndLeavesNoCopy)
{
    const fs::path png = dir_ / "cut.png";
    // Must exist even though no copy is expected, since is_empty throws on a missing path.
    fs::create_directories(dir_ / "out");
    ASSERT_EQ(shell("convert -size 20x20 plasma:fractal " + quote(png)), 0);
    Bytes bytes = slurp(png);
    // IEND takes 12 bytes, so cutting 30 removes it and 18 bytes before it, leaving a chunk whose
    // declared length runs past the end of the file.
    bytes.resize(bytes.size() - 30);
    writeFileBytes(png, bytes);
    const CleanReport r = clean(png);
    EXPECT_EQ(r.status, CleanStatus::failed);
    EXPECT_EQ(r.error, "Truncated PNG chunk");
    EXPECT_TRUE(fs::is_empty(dir_ / "out"));
}
