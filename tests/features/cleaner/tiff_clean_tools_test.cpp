// Multi-page TIFFs made by ImageMagick in both byte orders and tagged by exiftool, cleaned,
// then checked with exiftool and ImageMagick page by page.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "png_media_tools.h"

using namespace blanqo;
using namespace blanqo::test;
using ::testing::Contains;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Spliced into a shell command line: the single quotes keep each date with its space as one
// argument, and the final space separates the options from the file name appended after them.
const std::string kTags =
    "-Make=Canon -Model=Scanner -Software=ScanApp -Artist=Alice -DocumentName=Invoice "
    "'-ModifyDate=2023:01:02 03:04:05' '-DateTimeOriginal=2023:01:02 03:04:05' -GPSLatitude=18.9 -GPSLatitudeRef=S "
    "-XMP-dc:Creator=Alice -IPTC:By-line=Alice ";

}  // namespace

TEST(TiffCleaningWithTools, TaggedPagesAreCleanedInPlace)
{
    BLANQO_SKIP_WITHOUT_TOOLS("convert", "compare", "identify", "exiftool");
    TempDir dir;
    fs::create_directories(dir / "out");
    for (const char *endian : {"LSB", "MSB"}) {
        SCOPED_TRACE(endian);
        const fs::path tif = dir / (std::string("scan-") + endian + ".tif");
        // Two images in one convert call become the two pages of one TIFF, which the frame count
        // below relies on.
        ASSERT_EQ(shell("convert -endian " + std::string(endian) + " -size 24x16 plasma:fractal xc:green -depth 8 " + quote(tif)), 0);
        const fs::path original = dir / (std::string("original-") + endian + ".tif");
        // Copied before tagging, so that the pixel comparison has a reference exiftool never
        // touched.
        fs::copy_file(tif, original);
        ASSERT_EQ(shell("exiftool -q -overwrite_original " + kTags + quote(tif)), 0);
        // Proves that the tags were really written; otherwise the checks after cleaning could pass
        // on a file that never had any.
        ASSERT_THAT(identifyingTags(tif), Contains(HasSubstr("GPS:GPSLatitude")));

        const CleanReport r = CleanPipeline().run(tif, dir / "out");
        ASSERT_EQ(r.status, CleanStatus::verifiedClean) << r.toJson();
        // A set, because both pages can report the same category and only the kinds removed matter
        // here.
        std::set<MetadataCategory> removed;
        for (const auto &f : r.removed()) removed.insert(f.category);
        EXPECT_EQ(removed, (std::set<MetadataCategory>{MetadataCategory::gps, MetadataCategory::device, MetadataCategory::dateTime,
                                                       MetadataCategory::exif, MetadataCategory::xmp, MetadataCategory::iptc,
                                                       MetadataCategory::comment}));
        ASSERT_TRUE(r.outputPath);
        // Cleaning in place blanks bytes without moving any, so the size must match the tagged
        // file, not the smaller original.
        EXPECT_EQ(fs::file_size(*r.outputPath), fs::file_size(tif));
        // An exact list: the orientation of each page is all that may remain, and a single
        // leftover tag fails the test.
        EXPECT_THAT(identifyingTags(*r.outputPath), ElementsAre("IFD0:Orientation=1", "IFD1:Orientation=1"));
        EXPECT_EQ(frameCount(*r.outputPath), 2);
        EXPECT_THAT(pixelDifferences(original, *r.outputPath), Each("0"));
    }
}

TEST(TiffCleaningWithTools, DngIsRefusedWithoutACopy)
{
    BLANQO_SKIP_WITHOUT_TOOLS("convert", "exiftool");
    TempDir dir;
    fs::create_directories(dir / "out");
    const fs::path tif = dir / "camera.dng";
    // The tiff: prefix forces the format, which convert would otherwise take from the .dng
    // extension. The DNGVersion tag added next is what turns this plain TIFF into a DNG.
    ASSERT_EQ(shell("convert -size 8x8 xc:gray tiff:" + quote(tif)), 0);
    ASSERT_EQ(shell("exiftool -q -overwrite_original -DNGVersion=1.4.0.0 -UniqueCameraModel=Cam " + quote(tif)), 0);
    const CleanReport r = CleanPipeline().run(tif, dir / "out");
    EXPECT_EQ(r.status, CleanStatus::unsupported);
    EXPECT_EQ(r.format, MediaFormat::tiff);
    EXPECT_EQ(r.error, "RAW / DNG files are not supported (export to JPEG or TIFF)");
    // A refusal must leave nothing behind, not even a partial copy.
    EXPECT_TRUE(fs::is_empty(dir / "out"));

    int status = 0;
    // Standard error is merged into the captured text, so the message is found whichever stream
    // the program prints it to.
    const std::string out = capture(std::string(BLANQO_CLI) + " clean " + quote(tif) + " --out " + quote(dir / "cli") + " 2>&1", &status);
    EXPECT_EQ(status, 1);
    EXPECT_THAT(out, HasSubstr("RAW / DNG files are not supported"));
}
